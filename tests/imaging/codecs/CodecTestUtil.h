#pragma once
// Small helpers of the codec tests: byte builders, files in a temporary folder, ImageMagick.
#include "tests/support/Files.h"
#include "tests/support/Tools.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace codec_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
inline void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void put16be(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}
inline void put32be(Bytes& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void append(Bytes& b, std::initializer_list<int> v)
{
    for (int x : v) b.push_back(static_cast<uint8_t>(x));
}

inline uint32_t rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

inline Bytes readAll(const QString& path)
{
    const QByteArray a = testing_support::readBytes(path);
    return Bytes(a.begin(), a.end());
}
inline bool writeAll(const QString& path, const Bytes& b)
{
    return testing_support::writeBytes(path, QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())));
}

// With GRABBO_FUZZ_SEEDS set, every fixture a test decodes is kept there (one folder a format)
// as a seed of the fuzz targets (scripts/fuzz).
inline void saveSeed(const char* format, const uint8_t* data, size_t size)
{
    const QString root = qEnvironmentVariable("GRABBO_FUZZ_SEEDS");
    if (root.isEmpty()) return;
    const QString dir = root + u'/' + QLatin1String(format);
    QDir().mkpath(dir);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QFile f(dir + u'/' + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}
inline void saveSeed(const char* format, const Bytes& b) { saveSeed(format, b.data(), b.size()); }

// ImageMagick's convert (the one finder of tests/support): empty, and the test skipped by hand
// or failed under the test command, when it is not there.
inline QString convertTool() { return testing_support::imageMagick(QStringLiteral("convert")); }
// Runs convert; false (with what it wrote on its error output in the failure) when it fails.
inline ::testing::AssertionResult runConvert(const QStringList& args)
{
    const testing_support::ToolRun r = testing_support::runTool(testing_support::findImageMagick(QStringLiteral("convert")), args);
    if (r.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "convert " << args.join(u' ').toStdString() << ": " << r.why();
}

} // namespace codec_test
