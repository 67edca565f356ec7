#pragma once
// Letting the event loop run while a test waits: for a time, or until something holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace testing_support {

// Delivers events for `ms` milliseconds, a few milliseconds' rest between the rounds.
inline void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        QThread::msleep(2);
    } while (t.elapsed() < ms);
}

// Delivers events until `cond` holds or `ms` milliseconds have passed; whether it held.
template <class Cond>
bool pumpUntil(Cond cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return cond();
        pump(10);
    }
    return true;
}

} // namespace testing_support
