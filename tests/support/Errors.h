#pragma once
// The run-time error a call raises.
#include "platform/runtime/RuntimeError.h"

#include <QString>
#include <utility>

namespace testing_support {

struct Raised {
    int number = 0; // 0: nothing was raised
    QString description;
    QString source;
};

// Runs `f` and gives the run-time error it raised (number 0 when it raised none).
template <class F>
Raised raisedBy(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const vb::RuntimeError& e) {
        return {e.number(), e.description(), e.source()};
    }
    return {};
}

// The number of the run-time error `f` raises, 0 when it raises none.
template <class F>
int errorOf(F&& f)
{
    return raisedBy(std::forward<F>(f)).number;
}

} // namespace testing_support
