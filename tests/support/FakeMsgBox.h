#pragma once
// Records every message box and answers from a script; restores the real boxes when it goes.
#include "platform/forms/MsgBox.h"

#include <deque>
#include <functional>
#include <vector>

namespace testing_support {

class FakeMsgBox {
public:
    FakeMsgBox()
    {
        forms::setMsgBoxHandler([this](const forms::MsgBoxCall& c) {
            calls_.push_back(c);
            if (whileOpen) whileOpen(c);
            if (script_.empty()) return defaultResult(c);
            const int r = script_.front();
            script_.pop_front();
            return r;
        });
    }
    ~FakeMsgBox() { forms::setMsgBoxHandler({}); }
    FakeMsgBox(const FakeMsgBox&) = delete;
    FakeMsgBox& operator=(const FakeMsgBox&) = delete;

    // Runs while a box is "open", before it is answered: what a nested loop would run meanwhile
    // (timer ticks, a value arriving).
    std::function<void(const forms::MsgBoxCall&)> whileOpen;

    // The answers given, in order; when the script runs out, the box's default button.
    void answer(std::initializer_list<int> results) { script_.insert(script_.end(), results); }

    const std::vector<forms::MsgBoxCall>& calls() const { return calls_; }
    size_t count() const { return calls_.size(); }
    const forms::MsgBoxCall& last() const { return calls_.back(); }
    void clear() { calls_.clear(); }

    // The button a user pressing Enter would choose.
    static int defaultResult(const forms::MsgBoxCall& c)
    {
        static const int first[][3] = {{forms::vbOK}, {forms::vbOK, forms::vbCancel},
                                       {forms::vbAbort, forms::vbRetry, forms::vbIgnore},
                                       {forms::vbYes, forms::vbNo, forms::vbCancel},
                                       {forms::vbYes, forms::vbNo}, {forms::vbRetry, forms::vbCancel}};
        const int kind = c.buttons() <= 5 ? c.buttons() : 0;
        const int r = first[kind][c.defaultButton() < 3 ? c.defaultButton() : 0];
        return r ? r : first[kind][0];
    }

private:
    std::vector<forms::MsgBoxCall> calls_;
    std::deque<int> script_;
};

} // namespace testing_support
