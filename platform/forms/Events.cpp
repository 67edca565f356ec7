/*
 * Runs event handlers behind a catch-all and hands whatever they throw to one replaceable
 * reporter, with a message box as the fallback.
 */
#include "platform/forms/Events.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/RuntimeError.h"

#include <exception>

namespace forms {
namespace {
EventErrorHandler& handler()
{
    static EventErrorHandler h;
    return h;
}
} // namespace

void setEventErrorHandler(EventErrorHandler h) { handler() = std::move(h); }

void reportEventError(int number, const QString& description)
{
    if (handler()) {
        handler()(number, description);
        return;
    }
    MsgBox(QStringLiteral("Run-time error '%1':\n\n%2").arg(number).arg(description), vbCritical);
}

namespace {
int handlerDepth = 0;
} // namespace

bool inEventHandler() { return handlerDepth > 0; }

void dispatchEvent(const std::function<void()>& f)
{
    if (!f) return;
    // Declared outside the try, so the count is still raised while a catch block reports. It is a
    // count and not a flag because dispatches can nest: when an inner one ends, 2 goes back to 1
    // and the outer handler still counts as running.
    struct Depth {
        Depth() { ++handlerDepth; }
        ~Depth() { --handlerDepth; }
    } depth;
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        reportEventError(e.number(), e.description());
    } catch (const std::exception& e) {
        reportEventError(51, QString::fromUtf8(e.what()));
    } catch (...) {
        reportEventError(51, vb::errorDescription(51));
    }
}

} // namespace forms
