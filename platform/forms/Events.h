#pragma once
// Event dispatch: no exception may leave a Qt event handler. Every event, timer tick and menu
// command of the forms layer runs its handler through dispatchEvent, which catches run-time
// errors (and any other exception) and reports them; the program keeps running.
#include <QString>
#include <functional>

namespace forms {

// Reports an error that reached the top of an event (default: a critical message box with the
// error's description and number). Tests install a recorder.
using EventErrorHandler = std::function<void(int number, const QString& description)>;
void setEventErrorHandler(EventErrorHandler h); // empty: the default
void reportEventError(int number, const QString& description);

// Runs f; reports what it throws.
void dispatchEvent(const std::function<void()>& f);

// Whether an event handler is running (dispatchEvent is on the stack).
bool inEventHandler();

} // namespace forms
