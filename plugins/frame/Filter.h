#pragma once
// What a filter gets besides its parameters: where its progress captions go, and where the
// error of a pixel routine is shown (at most once per run).
#include <QString>

#include <functional>

namespace frame {

struct FilterHooks {
    std::function<void(const QString& caption)> caption;
    std::function<void(const QString& description)> error;
};

// Runs one pixel step of a routine that has its own error handler: an error shows its
// description (the first one of the run only) and the step gives `fallback`.
class PixelErrors {
public:
    explicit PixelErrors(const FilterHooks& hooks) : hooks_(hooks) {}
    template <class F>
    auto guard(F&& step, decltype(step()) fallback) -> decltype(step());
    void report(const QString& description);

private:
    const FilterHooks& hooks_;
    bool shown_ = false;
};

inline void PixelErrors::report(const QString& description)
{
    if (shown_) return;
    shown_ = true;
    if (hooks_.error) hooks_.error(description);
}

} // namespace frame

#include "platform/runtime/RuntimeError.h"

template <class F>
auto frame::PixelErrors::guard(F&& step, decltype(step()) fallback) -> decltype(step())
{
    try {
        return step();
    } catch (const vb::RuntimeError& e) {
        report(e.description());
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return fallback;
}
