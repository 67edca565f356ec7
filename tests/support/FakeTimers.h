#pragma once
// A hand-driven clock behind every forms::Timer: advance(ms) runs the ticks that fall due, in
// time order (timers due at the same moment in the order they were armed). Installed for the
// life of the object.
#include "platform/forms/Timer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace testing_support {

class FakeTimers : public forms::TimerScheduler {
public:
    FakeTimers() { forms::setTimerScheduler(this); }
    ~FakeTimers() override { forms::setTimerScheduler(nullptr); }

    void arm(forms::Timer* t, int periodMs) override
    {
        entries_[t] = Entry{periodMs, now_ + periodMs, seq_++};
    }
    void disarm(forms::Timer* t) override { entries_.erase(t); }

    int64_t now() const { return now_; }
    bool armed(const forms::Timer* t) const { return entries_.count(const_cast<forms::Timer*>(t)) != 0; }
    int periodOf(const forms::Timer* t) const
    {
        auto it = entries_.find(const_cast<forms::Timer*>(t));
        return it == entries_.end() ? 0 : it->second.period;
    }

    // Moves the clock on by ms, running every tick that falls due on the way.
    void advance(int64_t ms)
    {
        const int64_t end = now_ + ms;
        for (;;) {
            forms::Timer* next = nullptr;
            Entry best{};
            for (auto& [t, e] : entries_)
                if (e.due <= end && (!next || e.due < best.due || (e.due == best.due && e.seq < best.seq))) {
                    next = t;
                    best = e;
                }
            if (!next) break;
            now_ = best.due;
            entries_[next].due = now_ + best.period;
            next->tick(); // may disarm or re-arm timers
        }
        now_ = end;
    }

private:
    struct Entry {
        int period = 0;
        int64_t due = 0;
        uint64_t seq = 0;
    };
    std::map<forms::Timer*, Entry> entries_;
    int64_t now_ = 0;
    uint64_t seq_ = 0;
};

} // namespace testing_support
