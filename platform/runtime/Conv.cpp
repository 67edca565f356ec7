/*
 * Turns texts into numbers and numbers into texts. Text conversions pass through CDbl, which picks
 * readRadix or readDecimal and then insists that nothing is left over; Val uses the same two
 * readers but accepts a rest. Whole-number conversions end in checkedRound, which rounds first and
 * tests the range afterwards. In the other direction the floating-point CStr and Str share
 * generalNumber, while Format works out its digits from the pattern. Errors are reported through
 * Raise, and IsNumeric turns them into false.
 */
#include "platform/runtime/Conv.h"

#include "platform/runtime/RuntimeError.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace vb {

double roundHalfEven(double x)
{
    if (!std::isfinite(x)) return x;
    // nearbyint rounds in the current mode; the program never changes it from to-nearest-even.
    return std::nearbyint(x);
}

double Round(double x, int digits)
{
    if (digits <= 0) return roundHalfEven(x);
    // The wanted decimals are moved in front of the point, rounded there and moved back:
    // Round(0.125, 2) rounds 12.5 to 12 and gives 0.12.
    const double scale = std::pow(10.0, digits);
    return roundHalfEven(x * scale) / scale;
}

namespace {

template <class T>
T checkedRound(double x)
{
    // NaN needs its own test because both range comparisons below are false for it; infinities are
    // caught by the range test.
    if (std::isnan(x)) Raise(errOverflow);
    // The range applies to the rounded number: for CByte, 255.4 becomes 255 and passes, while
    // 255.5 becomes 256 and raises the overflow error.
    const double r = roundHalfEven(x);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        Raise(errOverflow);
    return static_cast<T>(r);
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Reads a &H / &O literal at text[pos] (pos at '&'). Returns false when it is not one.
// Up to four hexadecimal (six octal) significant digits give a 16-bit value, as the
// runtime types such a literal as an Integer; longer ones a 32-bit value.
bool readRadix(const QString& t, int& pos, double& out, bool strict)
{
    if (pos >= t.size() || t[pos] != u'&') return false;
    int p = pos + 1;
    // A bare "&" without a letter also means octal, so "&17" reads as 15.
    int radix = 8;
    if (p < t.size() && (t[p] == u'H' || t[p] == u'h')) { radix = 16; ++p; }
    else if (p < t.size() && (t[p] == u'O' || t[p] == u'o')) { ++p; }
    unsigned long long v = 0;
    int digits = 0;
    while (p < t.size()) {
        const QChar c = t[p];
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c.unicode() - u'0';
        else if (radix == 16 && c >= u'a' && c <= u'f') d = c.unicode() - u'a' + 10;
        else if (radix == 16 && c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
        if (d < 0 || d >= radix) break;
        v = v * radix + d;
        // Checking after each digit keeps v within 32 bits, so the next multiplication cannot
        // overflow the 64-bit variable.
        if (v > 0xFFFFFFFFull) Raise(errOverflow);
        if (v != 0 || digits) ++digits;
        ++p;
    }
    if (strict && p == pos + 1 + (radix == 16 ? 1 : 0)) return false;
    // The choice goes by value, so leading zeros do not matter. &HFFFF fits 16 bits and becomes
    // -1, &H10000 becomes 65536, and &HFFFFFFFF becomes -1 through the 32-bit branch.
    const bool shortForm = radix == 16 ? v <= 0xFFFF : v <= 0177777;
    if (shortForm) out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    else out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    pos = p;
    return true;
}

// Reads a decimal number at t[pos]: sign, digits, point, digits, exponent (E or D).
// Returns the number of mantissa digits read (0 when there was no number).
int readDecimal(const QString& t, int& pos, double& out)
{
    // The accepted characters are collected in buf for strtod, so strtod sees only what this
    // grammar allows and never forms such as "inf" or "0x10". pos moves only when a number was
    // read.
    QByteArray buf;
    int p = pos;
    if (p < t.size() && (t[p] == u'-' || t[p] == u'+')) buf += char(t[p++].unicode());
    int digits = 0;
    while (p < t.size() && t[p].isDigit() && t[p].unicode() < 128) { buf += char(t[p++].unicode()); ++digits; }
    if (p < t.size() && t[p] == u'.') {
        buf += '.';
        ++p;
        while (p < t.size() && t[p].unicode() < 128 && t[p].isDigit()) { buf += char(t[p++].unicode()); ++digits; }
    }
    if (digits == 0) return 0;
    if (p < t.size() && (t[p] == u'e' || t[p] == u'E' || t[p] == u'd' || t[p] == u'D')) {
        int q = p + 1;
        // The exponent letter is rewritten to "e" because strtod does not know the D form.
        QByteArray e = "e";
        if (q < t.size() && (t[q] == u'-' || t[q] == u'+')) e += char(t[q++].unicode());
        int ed = 0;
        while (q < t.size() && t[q].unicode() < 128 && t[q].isDigit()) { e += char(t[q++].unicode()); ++ed; }
        // An exponent without digits is not consumed: for "1E" the number is 1 and pos stays at
        // the "E", which CDbl then rejects and Val ignores.
        if (ed > 0) { buf += e; p = q; }
    }
    out = std::strtod(buf.constData(), nullptr);
    pos = p;
    return digits;
}

} // namespace

Integer CInt(double x) { return checkedRound<Integer>(x); }
Long CLng(double x) { return checkedRound<Long>(x); }
Byte CByte(double x) { return checkedRound<Byte>(x); }

float CSng(double x)
{
    // Only a finite number too large for a float is an error; infinities and NaN pass through.
    if (std::isfinite(x) && std::fabs(x) > std::numeric_limits<float>::max()) Raise(errOverflow);
    return static_cast<float>(x);
}

double CDbl(const QString& text)
{
    int b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    const QString t = text.mid(b, e - b);
    if (t.isEmpty()) Raise(errTypeMismatch);
    int pos = 0;
    double v = 0;
    if (t[0] == u'&') {
        if (!readRadix(t, pos, v, true)) Raise(errTypeMismatch);
    } else if (readDecimal(t, pos, v) == 0) {
        Raise(errTypeMismatch);
    }
    // A rest after the number is a mismatch here: "12abc" fails, whereas Val returns 12 for it.
    if (pos != t.size()) Raise(errTypeMismatch);
    // strtod reports a number that is too large, such as "1E400", as infinity.
    if (std::isinf(v)) Raise(errOverflow);
    return v;
}

Integer CInt(const QString& text) { return CInt(CDbl(text)); }
Long CLng(const QString& text) { return CLng(CDbl(text)); }
Byte CByte(const QString& text) { return CByte(CDbl(text)); }

bool IsNumeric(const QString& text)
{
    try {
        CDbl(text);
        return true;
    } catch (const RuntimeError&) {
        return false;
    }
}

double Val(const QString& text)
{
    QString t;
    t.reserve(text.size());
    // Blanks are removed before parsing, so digits on both sides of one join up: "1 2" reads as
    // 12.
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n') t += c;
    int pos = 0;
    double v = 0;
    if (!t.isEmpty() && t[0] == u'&') {
        if (readRadix(t, pos, v, false)) return v;
        return 0;
    }
    if (readDecimal(t, pos, v) == 0) return 0;
    if (std::isinf(v)) Raise(errOverflow);
    return v;
}

Long IntDiv(double a, double b)
{
    const Long x = CLng(a);
    const Long y = CLng(b);
    if (y == 0) Raise(errDivisionByZero);
    // The quotient 2147483648 does not fit a Long, and the division would be undefined in C++.
    if (x == std::numeric_limits<Long>::min() && y == -1) Raise(errOverflow);
    return x / y;
}

Long Mod(double a, double b)
{
    const Long x = CLng(a);
    const Long y = CLng(b);
    if (y == 0) Raise(errDivisionByZero);
    // Any number leaves remainder 0 here; the early return avoids the undefined C++ case of the
    // smallest Long % -1.
    if (y == -1) return 0;
    return x % y;
}

namespace {

// The runtime's general number format with `precision` significant digits.
QString generalNumber(double x, int precision)
{
    if (x == 0) return QStringLiteral("0");
    if (std::isnan(x)) return QStringLiteral("NaN");
    if (std::isinf(x)) return x < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    char buf[64];
    // Rounding happens here, before the exponent is read, so a carry is already included:
    // 9999999.6 at 7 digits prints as 1.000000e+07 and ends as "1E+07".
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, x);
    // buf: [-]d.ddddde[+-]XX
    QByteArray s(buf);
    const int ePos = s.indexOf('e');
    int exponent = std::atoi(s.constData() + ePos + 1);
    QByteArray mant = s.left(ePos);
    const bool neg = mant.startsWith('-');
    if (neg) mant.remove(0, 1);
    mant.remove(1, 1); // drop the point: all significant digits
    while (mant.size() > 1 && mant.endsWith('0')) mant.chop(1);
    QByteArray out;
    // A Double of 1E+14 still prints in full, 1E+15 turns scientific; on the small side 0.000001
    // stays fixed and 1E-07 does not.
    if (exponent >= precision || exponent < -(precision > 7 ? 6 : 6)) {
        out = mant.left(1);
        if (mant.size() > 1) { out += '.'; out += mant.mid(1); }
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += eb;
    } else if (exponent < 0) {
        out = "0.";
        // The zeros between the point and the first digit: 0.05 has exponent -2, which gives one
        // zero and then "5".
        out += QByteArray(-exponent - 1, '0');
        out += mant;
    } else {
        // With too few digits, zeros fill up to the units place; otherwise the point goes after
        // exponent + 1 digits, so "12345" with exponent 3 becomes "1234.5".
        if (mant.size() <= exponent + 1) {
            out = mant + QByteArray(exponent + 1 - mant.size(), '0');
        } else {
            out = mant.left(exponent + 1) + '.' + mant.mid(exponent + 1);
        }
    }
    if (neg) out.prepend('-');
    return QString::fromLatin1(out);
}

} // namespace

QString CStr(Single x) { return generalNumber(static_cast<double>(x), 7); }
QString CStr(Double x) { return generalNumber(x, 15); }
QString CStr(Long x) { return QString::number(x); }
QString CStr(Integer x) { return QString::number(x); }
QString Str(Double x) { QString s = CStr(x); return x >= 0 || std::isnan(x) ? u' ' + s : s; }
QString Str(Long x) { QString s = CStr(x); return x >= 0 ? u' ' + s : s; }
QString CStrBool(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// The number is scaled to a whole number of the smallest decimal place, printed, and cut again
// into integer and fraction digits. For -1234.5 and "#,##0.00", r is 123450, the parts are "1234"
// and "50", and the result is "-1,234.50".
QString Format(double x, const QString& pattern)
{
    // Split the pattern into literal prefix, number part and literal suffix.
    auto isNumChar = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
    int b = 0;
    while (b < pattern.size() && !isNumChar(pattern[b])) ++b;
    int e = b;
    while (e < pattern.size() && isNumChar(pattern[e])) ++e;
    const QString prefix = pattern.left(b), number = pattern.mid(b, e - b), suffix = pattern.mid(e);
    // A pattern without digit places is returned unchanged, and an empty one falls back to CStr.
    if (number.isEmpty()) return pattern.isEmpty() ? CStr(x) : pattern;

    const int dot = number.indexOf(u'.');
    const QString intPart = dot < 0 ? number : number.left(dot);
    const QString fracPart = dot < 0 ? QString() : number.mid(dot + 1);
    const bool grouping = intPart.contains(u',');
    int minInt = 0;
    bool seenZero = false;
    for (QChar c : intPart) {
        if (c == u'0') seenZero = true;
        // A "#" counts as a required place once a "0" stands to its left.
        if (seenZero && (c == u'0' || c == u'#')) ++minInt;
    }
    int minFrac = 0, maxFrac = 0;
    for (QChar c : fracPart) {
        if (c == u'0') { ++maxFrac; minFrac = maxFrac; }
        else if (c == u'#') ++maxFrac;
    }
    // Format rounds halves away from zero.
    const double scale = std::pow(10.0, maxFrac);
    double r = std::fabs(x) * scale;
    // The tiny addend, below 1e-9, lifts halves that binary fractions leave just short: 1.005 *
    // 100 is slightly under 100.5 but still gives 101.
    r = std::floor(r + 0.5 + 1e-9 * r / (r + 1));
    // The sign depends on the rounded number, so -0.001 with "0.00" prints without a minus.
    const bool neg = x < 0 && r != 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    QString digits = QString::fromLatin1(buf);
    // Padding guarantees at least one integer digit for the cut below: 0.05 with two decimals has
    // digits "5", which become "005".
    if (digits.size() <= maxFrac) digits = QString(maxFrac - digits.size() + 1, u'0') + digits;
    QString ip = digits.left(digits.size() - maxFrac);
    QString fp = digits.mid(digits.size() - maxFrac);
    while (fp.size() > minFrac && fp.endsWith(u'0')) fp.chop(1);
    // Without a required integer place the lone zero disappears: 0.5 with "#.00" gives ".50".
    if (ip == u"0" && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (grouping) {
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, u',');
    }
    QString out = ip;
    // The point goes when all optional decimals were dropped ("0.##" gives "5"), but stays for a
    // pattern that ends in it ("0." gives "5.").
    if (dot >= 0 && (!fp.isEmpty() || minFrac > 0 || maxFrac == 0)) out += u'.' + fp;
    if (neg) out.prepend(u'-');
    return prefix + out + suffix;
}

// Going through the unsigned type gives the two's complement digits, so -1 prints as FFFF here and
// as FFFFFFFF for a Long.
QString Hex(Integer x) { return QString::number(static_cast<std::uint16_t>(x), 16).toUpper(); }
QString Hex(Long x) { return QString::number(static_cast<std::uint32_t>(x), 16).toUpper(); }
QString Hex(Byte x) { return QString::number(x, 16).toUpper(); }
QString Hex(double x) { return Hex(CLng(x)); }

} // namespace vb
