/*
 * Gives each run-time error number its text, builds the exception that carries it, and holds the
 * process-wide error object. Raise constructs a RuntimeError and throws it; the constructor asks
 * errorDescription for a text when it was given none. Throwing leaves Err() as it was: the code
 * that catches the exception copies it there with Set, as ResumeNext does.
 */
#include "platform/runtime/RuntimeError.h"

namespace vb {

// The lookup keeps no state and gives a text for whatever number comes in, zero and negative ones
// included, so callers need no check beforehand.
QString errorDescription(int number)
{
    switch (number) {
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 10: return QStringLiteral("This array is fixed or temporarily locked");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 14: return QStringLiteral("Out of string space");
    case 17: return QStringLiteral("Can't perform requested operation");
    case 28: return QStringLiteral("Out of stack space");
    case 48: return QStringLiteral("Error in loading DLL");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 54: return QStringLiteral("Bad file mode");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 67: return QStringLiteral("Too many files");
    case 68: return QStringLiteral("Device unavailable");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 94: return QStringLiteral("Invalid use of Null");
    case 340: return QStringLiteral("Control array element does not exist");
    case 360: return QStringLiteral("Object already loaded");
    case 380: return QStringLiteral("Invalid property value");
    case 381: return QStringLiteral("Invalid property array index");
    case 387: return QStringLiteral("Property can't be set");
    case 424: return QStringLiteral("Object required");
    case 429: return QStringLiteral("ActiveX component can't create object");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    case 440: return QStringLiteral("Automation error");
    case 450: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case 453: return QStringLiteral("Specified DLL function not found");
    case 481: return QStringLiteral("Invalid picture");
    case 482: return QStringLiteral("Printer error");
    case 484: return QStringLiteral("Problem getting printer information from the system. Make sure the printer is set up correctly");
    // A program's own number, say 1000, ends here and gets this general text unless its raiser
    // passes a description.
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

// The base starts with an empty string because the full text needs number_ and description_, which
// are initialised after it. RuntimeError(6) thus has the description "Overflow" and what() gives
// "run-time error 6: Overflow".
RuntimeError::RuntimeError(int number, QString description, QString source)
    : std::runtime_error(std::string()),
      number_(number),
      description_(description.isEmpty() ? errorDescription(number) : std::move(description)),
      source_(std::move(source))
{
    // what() is filled lazily below through the base's copy; keep it readable for diagnostics.
    static_cast<std::runtime_error&>(*this) =
        std::runtime_error(QStringLiteral("run-time error %1: %2").arg(number_).arg(description_).toStdString());
}

// Source comes before description here, the reverse of the constructor's order. Both are strings,
// so swapped arguments still compile.
void Raise(int number, const QString& source, const QString& description)
{
    throw RuntimeError(number, description, source);
}

ErrObject& Err()
{
    // Created on the first call, so it can be used while other files' static objects are still
    // being set up.
    static ErrObject err;
    return err;
}

} // namespace vb
