#pragma once
// Records every message box and answers from a script; restores the real boxes when it goes.
#include "platform/forms/MsgBox.h"

#include <deque>
#include <vector>

namespace testing_support {

class FakeMsgBox {
public:
    FakeMsgBox();
    ~FakeMsgBox();
    FakeMsgBox(const FakeMsgBox&) = delete;
    FakeMsgBox& operator=(const FakeMsgBox&) = delete;

    // The answers given, in order; when the script runs out, the box's default button.
    void answer(std::initializer_list<int> results) { script_.insert(script_.end(), results); }

    const std::vector<forms::MsgBoxCall>& calls() const { return calls_; }
    size_t count() const { return calls_.size(); }
    const forms::MsgBoxCall& last() const { return calls_.back(); }
    void clear() { calls_.clear(); }

private:
    std::vector<forms::MsgBoxCall> calls_;
    std::deque<int> script_;
};

} // namespace testing_support
