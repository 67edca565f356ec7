#pragma once
// Letting the event loop run while a test waits: for a time, or until something holds.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <memory>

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

// Runs `f` once with what `find` gives, as soon as that is not null, from a timer that asks
// every 50 ms: a modal window's loop runs inside the command that opened it, so `f` runs
// inside that loop. The timer gives up after `ms` milliseconds.
template <class Find, class F>
void whenFound(Find find, F f, int ms = 30000)
{
    auto* poll = new QTimer;
    auto done = std::make_shared<bool>(false);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, done, since, ms, find, f] {
        if (*done) return;
        if (auto* found = find()) {
            *done = true;
            poll->stop();
            f(found);
            poll->deleteLater();
        } else if (since->elapsed() > ms) {
            *done = true;
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start(50);
}

} // namespace testing_support
