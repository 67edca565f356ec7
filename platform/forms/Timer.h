#pragma once
// The Timer control: `Interval` in milliseconds (0 stops it), `Enabled`, and the Timer event.
// Intervals below 15 ms tick every 15 ms, the resolution of the original platform's timers, so
// 1 ms polls run about 66 times a second as they did there. A timer in the precise mode ticks
// at its own interval, down to 1 ms (work spread over ticks, where the floor would only slow
// it). Ticks run on the user-interface thread, also while a modal dialog or a message box is
// open.
//
// Tests replace the scheduler behind all timers with a fake that advances time by hand
// (tests/support/FakeTimers.h).
#include <functional>

namespace forms {

constexpr int kTimerResolutionMs = 15;

class Timer;

// What runs the timers: the real one uses Qt's timers, the fake a hand-driven clock.
class TimerScheduler {
public:
    virtual ~TimerScheduler() = default;
    // Starts or restarts t's ticks every `periodMs` (>= kTimerResolutionMs, >= 1 when precise).
    virtual void arm(Timer* t, int periodMs) = 0;
    virtual void disarm(Timer* t) = 0;
};
// nullptr puts the real scheduler back. Timers running at the switch are re-armed on the new one.
void setTimerScheduler(TimerScheduler* s);
TimerScheduler& timerScheduler();

class Timer {
public:
    Timer() = default;
    explicit Timer(int intervalMs, bool enabled = true);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int Interval() const { return interval_; }
    void setInterval(int ms);      // negative: error 380
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);      // switching it on restarts the count
    // The precise mode: no 15 ms floor.
    bool Precise() const { return precise_; }
    void setPrecise(bool on);

    // The period the timer actually ticks with (0 when it does not run).
    int period() const;
    bool running() const { return armed_; }

    // The Timer event. Errors of the handler do not leave the tick: they are reported through
    // forms::reportEventError and the timer goes on.
    std::function<void()> onTimer;

    // Runs one tick (the schedulers call it).
    void tick();

private:
    void rearm();
    int interval_ = 0;
    bool enabled_ = true;
    bool armed_ = false;
    bool precise_ = false;
    friend void setTimerScheduler(TimerScheduler*);
};

} // namespace forms
