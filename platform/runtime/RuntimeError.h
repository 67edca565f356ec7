#pragma once
// Run-time errors travel as exceptions that carry the error number, its description and the
// source (the module or class that raised it), as the error object of the original runtime did.
#include <QString>
#include <stdexcept>

namespace vb {

class RuntimeError : public std::runtime_error {
public:
    // An empty description takes the standard text of the number.
    explicit RuntimeError(int number, QString description = {}, QString source = {});

    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }
    const QString& source() const noexcept { return source_; }

private:
    int number_;
    QString description_;
    QString source_;
};

// The standard description of a run-time error number ("Overflow" for 6, ...);
// "Application-defined or object-defined error" for numbers it does not know.
QString errorDescription(int number);

[[noreturn]] void Raise(int number, const QString& source = {}, const QString& description = {});

// The error object: the last error taken by a handler or skipped in ignore-errors mode.
struct ErrObject {
    int Number = 0;
    QString Description;
    QString Source;
    void Clear() { Number = 0; Description.clear(); Source.clear(); }
    void Set(const RuntimeError& e) { Number = e.number(); Description = e.description(); Source = e.source(); }
};
ErrObject& Err();

// Well-known numbers.
enum ErrorNumber : int {
    errInvalidCall = 5,
    errOverflow = 6,
    errOutOfMemory = 7,
    errSubscript = 9,
    errFixedArray = 10,
    errDivisionByZero = 11,
    errTypeMismatch = 13,
    errCantPerform = 17,
    errBadFileName = 52,
    errFileNotFound = 53,
    errBadFileMode = 54,
    errFileExists = 58,
    errInputPastEnd = 62,
    errPermissionDenied = 70,
    errPathFileAccess = 75,
    errPathNotFound = 76,
    errObjectNotSet = 91,
    errInvalidPropertyValue = 380,
    errCantSetProperty = 387,
    errObjectRequired = 424,
    errCantCreateObject = 429,
    errNoSuchMember = 438,
    errDllEntryNotFound = 453,
    errDllLoad = 48,
    errInvalidPicture = 481,
};

} // namespace vb
