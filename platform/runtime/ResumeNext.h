#pragma once
// The "ignore errors and go on" mode: a procedure in this mode runs statement by statement,
// and a statement that fails is skipped; the error is left in Err() and the next one runs.
//
//     vb::ResumeNext next;
//     next([&] { width = CLng(ReadOpt("Width", "0")); });
//     next([&] { Move(left, top, width, height); });
//
// Any C++ exception counts: a std::exception that is not a RuntimeError is recorded as
// error 5 (invalid procedure call) so that nothing escapes a handler in this mode.
#include "platform/runtime/RuntimeError.h"

#include <exception>
#include <utility>

namespace vb {

class ResumeNext {
public:
    // Runs f; returns true when it finished without an error.
    template <class F>
    bool operator()(F&& f) noexcept
    {
        try {
            std::forward<F>(f)();
            return true;
        } catch (const RuntimeError& e) {
            record(e);
        } catch (const std::exception& e) {
            record(RuntimeError(errInvalidCall, QString::fromUtf8(e.what())));
        } catch (...) {
            record(RuntimeError(errInvalidCall));
        }
        return false;
    }

    // Runs f and gives its result, or fallback when it failed.
    template <class T, class F>
    T value(F&& f, T fallback) noexcept
    {
        T result = fallback;
        (*this)([&] { result = std::forward<F>(f)(); });
        return result;
    }

    // The number of the last error skipped by this object, 0 when none.
    int lastError() const noexcept { return last_; }
    int errorCount() const noexcept { return count_; }

private:
    void record(const RuntimeError& e) noexcept
    {
        last_ = e.number();
        ++count_;
        try { Err().Set(e); } catch (...) {}
    }
    int last_ = 0;
    int count_ = 0;
};

// Runs f and swallows every error (a one-statement ResumeNext).
template <class F>
inline bool ignoreErrors(F&& f) noexcept
{
    ResumeNext next;
    return next(std::forward<F>(f));
}

} // namespace vb
