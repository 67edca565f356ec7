#pragma once
// How GoogleTest shows Qt's values in a failure: a QString as its text, a QByteArray as its
// bytes, a QImage by its size, format and pixels; for two byte arrays or two images that
// differ, where they first differ. Every test source gets this header first (the test
// targets force-include it), so that all of them print the same way.
#include <QByteArray>
#include <QChar>
#include <QImage>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

namespace testing_support::printing {

// Bytes as a C string literal: printable ASCII as it is, the rest as \xNN (and \r, \n, \t).
inline std::string escaped(const QByteArray& b, qsizetype from, qsizetype count)
{
    std::string s;
    const qsizetype end = std::min(b.size(), from + count);
    for (qsizetype i = from; i < end; ++i) {
        const auto c = static_cast<unsigned char>(b[i]);
        switch (c) {
        case '\r': s += "\\r"; break;
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                s += static_cast<char>(c);
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                s += hex;
            }
        }
    }
    return s;
}

constexpr qsizetype kShownBytes = 96;

inline std::string bytes(const QByteArray& b)
{
    std::string s = std::to_string(b.size()) + " bytes \"" + escaped(b, 0, kShownBytes) + '"';
    if (b.size() > kShownBytes) s += "...";
    return s;
}

// The first index at which two byte arrays differ (the shorter one's size when one is the
// start of the other), -1 when they are equal.
inline qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return a.size() == b.size() ? -1 : n;
}

inline std::string bytesAgainst(const QByteArray& value, const QByteArray& other)
{
    const qsizetype at = firstDifference(value, other);
    if (at < 0 || value.size() <= kShownBytes) return bytes(value) + (at < 0 ? "" : ", first difference at byte " + std::to_string(at));
    const qsizetype from = std::max<qsizetype>(0, at - 16);
    std::string s = std::to_string(value.size()) + " bytes, first difference at byte " + std::to_string(at) +
                    ": from byte " + std::to_string(from) + " \"" + escaped(value, from, kShownBytes) + '"';
    if (from + kShownBytes < value.size()) s += "...";
    return s;
}

inline std::string text(const QString& s)
{
    std::string out = "\"";
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c.unicode());
            out += c == u'\r' ? "\\r" : c == u'\n' ? "\\n" : c == u'\t' ? "\\t" : hex;
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c.unicode());
        } else {
            out += QString(c).toStdString();
        }
    }
    return out + '"';
}

inline std::string pixel(const QImage& img, int x, int y)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%08X", static_cast<unsigned>(img.pixel(x, y)));
    return hex;
}

inline std::string imageHead(const QImage& img)
{
    if (img.isNull()) return "null QImage";
    return "QImage " + std::to_string(img.width()) + "x" + std::to_string(img.height()) + " format " +
           std::to_string(static_cast<int>(img.format()));
}

inline std::string image(const QImage& img)
{
    std::string s = imageHead(img);
    if (img.isNull()) return s;
    s += ", pixels (ARGB) from the top left:";
    const int shown = 8;
    int n = 0;
    for (int y = 0; y < img.height() && n < shown; ++y)
        for (int x = 0; x < img.width() && n < shown; ++x, ++n) s += ' ' + pixel(img, x, y);
    if (qint64(img.width()) * img.height() > shown) s += " ...";
    return s;
}

inline std::string imageAgainst(const QImage& value, const QImage& other)
{
    std::string s = imageHead(value);
    if (value.isNull() || other.isNull() || value.size() != other.size()) return image(value);
    for (int y = 0; y < value.height(); ++y)
        for (int x = 0; x < value.width(); ++x)
            if (value.pixel(x, y) != other.pixel(x, y))
                return s + ", first differing pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") = " + pixel(value, x, y);
    return s + (value.format() != other.format() ? ", the same pixels in another format" : ", the same pixels");
}

} // namespace testing_support::printing

// Found by argument-dependent lookup, as GoogleTest asks: the global namespace is Qt's.
inline void PrintTo(const QString& s, std::ostream* os) { *os << testing_support::printing::text(s); }
inline void PrintTo(QChar c, std::ostream* os) { *os << testing_support::printing::text(QString(c)); }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << testing_support::printing::bytes(b); }
inline void PrintTo(const QImage& img, std::ostream* os) { *os << testing_support::printing::image(img); }

// EXPECT_EQ and the other comparisons of two byte arrays or two images tell where they differ.
namespace testing::internal {
template <>
inline std::string FormatForComparisonFailureMessage<QByteArray, QByteArray>(const QByteArray& value,
                                                                            const QByteArray& other)
{
    return testing_support::printing::bytesAgainst(value, other);
}
template <>
inline std::string FormatForComparisonFailureMessage<QImage, QImage>(const QImage& value, const QImage& other)
{
    return testing_support::printing::imageAgainst(value, other);
}
} // namespace testing::internal
