#pragma once
// Numbers and their texts as the original language runtime treats them: rounding halves to
// even, the checked conversions with their overflow (6) and type-mismatch (13) errors, Val and
// IsNumeric, Int and Fix, "\" integer division, number-to-text, Format and Hex.
#include "platform/runtime/VbTypes.h"

#include <QString>

namespace vb {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double x);
// Round(x, digits): halves to even at that many decimals.
double Round(double x, int digits = 0);

// Checked conversions of a number: round halves to even, then error 6 when out of range.
Integer CInt(double x);
Long CLng(double x);
Byte CByte(double x);
// Conversions of a text as the runtime coerces a String to a number: blanks around the
// number, a sign, a decimal point, an exponent, &H and &O prefixes; anything else is
// error 13. The result is then converted as the number would be (error 6 when out of range).
double CDbl(const QString& text);
Integer CInt(const QString& text);
Long CLng(const QString& text);
Byte CByte(const QString& text);
float CSng(double x);

// Val: the number at the start of the text. Blanks, tabs and line feeds are ignored
// anywhere; it stops at the first character that cannot continue the number; &H and &O
// read hexadecimal and octal ("&HFFFF" is -1: up to four digits read as a 16-bit value).
double Val(const QString& text);
// Whether CDbl would accept the text.
bool IsNumeric(const QString& text);

// Int is the floor, Fix truncates toward zero.
inline double Int(double x);
inline double Fix(double x);

// a \ b: both operands rounded halves to even to 32-bit (error 6), error 11 for a zero
// divisor, then the quotient truncated toward zero.
Long IntDiv(double a, double b);
// a Mod b with the same rounding; error 11 for a zero divisor; the sign follows a.
Long Mod(double a, double b);

// Number-to-text as CStr gives it: a Single with 7 significant digits, a Double with 15,
// trailing zeros dropped, scientific notation ("1E+20", "1.5E-07") outside the fixed range.
QString CStr(Single x);
QString CStr(Double x);
QString CStr(Long x);
QString CStr(Integer x);
// Str: the same text with a leading blank for numbers that are not negative.
QString Str(Double x);
QString Str(Long x);
// A Boolean's text: "True" or "False".
QString CStrBool(bool b);

// Format with a numeric pattern of "0" and "#" digit places, an optional decimal point and
// literal characters around them ("#00000" gives 5 digits at least).
QString Format(double x, const QString& pattern);

// Hex: the width follows the argument's type (an Integer prints 16 bits, a Long 32).
QString Hex(Integer x);
QString Hex(Long x);
QString Hex(Byte x);
QString Hex(double x); // rounded to a Long first (error 6 when out of range)

inline double Int(double x) { return __builtin_floor(x); }
inline double Fix(double x) { return __builtin_trunc(x); }

} // namespace vb
