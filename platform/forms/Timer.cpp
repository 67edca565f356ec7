/*
 * Turns each timer's interval, enabled flag and mode into ticks from a replaceable scheduler.
 * Changes that affect the period lead to rearm, which arms or disarms the timer on the current
 * scheduler; the scheduler calls tick, which dispatches onTimer. A registry of timers lets
 * setTimerScheduler move the running ones to another scheduler.
 */
#include "platform/forms/Timer.h"

#include "platform/forms/Events.h"
#include "platform/runtime/RuntimeError.h"

#include <QHash>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>
#include <set>

namespace forms {
namespace {

class QtScheduler : public TimerScheduler {
public:
    void arm(Timer* t, int periodMs) override
    {
        // One QTimer serves a Timer through repeated arming, so the tick is connected only once;
        // start on a running QTimer begins its period anew.
        auto& q = timers_[t];
        if (!q) {
            q = std::make_unique<QTimer>();
            q->setTimerType(Qt::PreciseTimer);
            QObject::connect(q.get(), &QTimer::timeout, [t] { t->tick(); });
        }
        q->start(periodMs);
    }
    void disarm(Timer* t) override
    {
        auto it = timers_.find(t);
        if (it != timers_.end()) {
            // A timer may be stopped or destroyed from its own tick: the QTimer goes later.
            it->second->stop();
            // After this no timeout reaches t, which may be destroyed before the QTimer is.
            // Releasing ownership keeps the erase below from deleting the QTimer inside its own
            // signal.
            it->second->disconnect();
            it->second.release()->deleteLater();
            timers_.erase(it);
        }
    }

private:
    std::map<Timer*, std::unique_ptr<QTimer>> timers_;
};

QtScheduler& qtScheduler()
{
    static QtScheduler s;
    return s;
}

TimerScheduler* gScheduler = nullptr;
std::set<Timer*>& allTimers()
{
    static std::set<Timer*> s;
    return s;
}

} // namespace

TimerScheduler& timerScheduler() { return gScheduler ? *gScheduler : qtScheduler(); }

void setTimerScheduler(TimerScheduler* s)
{
    std::vector<Timer*> running;
    for (Timer* t : allTimers())
        if (t->armed_) {
            // Must happen before gScheduler changes, because timerScheduler() would then name the
            // new scheduler, which does not hold this timer.
            timerScheduler().disarm(t);
            t->armed_ = false;
            running.push_back(t);
        }
    gScheduler = s;
    for (Timer* t : running) t->rearm();
}

Timer::Timer(int intervalMs, bool enabled) : interval_(std::max(0, intervalMs)), enabled_(enabled)
{
    allTimers().insert(this);
    rearm();
}

Timer::~Timer()
{
    if (armed_) timerScheduler().disarm(this);
    allTimers().erase(this);
}

void Timer::setInterval(int ms)
{
    if (ms < 0) vb::Raise(vb::errInvalidPropertyValue, QStringLiteral("Timer"));
    // The default constructor does not register the timer, so the setters do; inserting it again
    // has no effect.
    allTimers().insert(this);
    interval_ = ms;
    rearm();
}

void Timer::setEnabled(bool on)
{
    allTimers().insert(this);
    enabled_ = on;
    rearm();
}

void Timer::setPrecise(bool on)
{
    allTimers().insert(this);
    if (precise_ == on) return;
    precise_ = on;
    if (armed_) rearm();
}

int Timer::period() const
{
    if (!enabled_ || interval_ <= 0) return 0;
    // Interval 1 gives 15 normally and 1 in the precise mode; interval 40 gives 40 in both.
    return precise_ ? interval_ : std::max(interval_, kTimerResolutionMs);
}

void Timer::rearm()
{
    const int p = period();
    if (p == 0) {
        if (armed_) timerScheduler().disarm(this);
        armed_ = false;
        return;
    }
    // An armed timer is armed again too, so setting even the same interval restarts the count.
    timerScheduler().arm(this, p);
    armed_ = true;
}

void Timer::tick()
{
    // Drops a tick that arrives after the timer was stopped.
    if (!armed_) return;
    dispatchEvent(onTimer);
}

} // namespace forms
