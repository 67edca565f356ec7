/*
 * Converts between code-page bytes and QString through iconv, with UTF-8 as the intermediate form.
 * Converter owns one iconv descriptor and runs the conversion loop, while each caller decides
 * through a callback what happens at a sequence that cannot be converted. Decoding substitutes and
 * goes on, strict encoding stops, and lossy encoding calls the strict one for each character.
 */
#include "platform/runtime/Encoding.h"

#include <cerrno>
#include <QList>
#include <iconv.h>
#include <vector>

namespace vb {

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 1251; // 1, the system default, and anything else
    }
}

namespace {

QByteArray iconvName(int codePage)
{
    if (codePage == 874) return "CP874";
    if (codePage == 932) return "CP932";
    if (codePage == 936) return "CP936";
    if (codePage == 949) return "CP949";
    if (codePage == 950) return "CP950";
    return "CP" + QByteArray::number(codePage);
}

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() { if (ok()) iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open signals failure with -1 rather than null; run must not be called on such a
    // descriptor.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts the whole input; on an invalid or unconvertible sequence calls onBad(pos)
    // which returns false to fail, true to skip `skip` input bytes after appending `subst`.
    template <class OnBad>
    bool run(const char* in, size_t inLen, QByteArray& out, OnBad onBad)
    {
        // Puts the descriptor back into its initial shift state, so nothing carries over from an
        // earlier run.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buf(inLen * 4 + 16);
        char* src = const_cast<char*>(in);
        size_t left = inLen;
        while (left > 0) {
            char* dst = buf.data();
            size_t room = buf.size();
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            // Output is saved before the error is examined, because iconv may have converted good
            // input ahead of the bad sequence.
            out.append(buf.data(), static_cast<int>(dst - buf.data()));
            if (r == static_cast<size_t>(-1)) {
                // The buffer was merely full: src and left already point past the converted input,
                // so the loop resumes there.
                if (errno == E2BIG) continue;
                // A callback that returns true must have advanced src and reduced left, otherwise
                // the loop would meet the same bytes forever.
                if (!onBad(src, left)) return false;
            }
        }
        char* dst = buf.data();
        size_t room = buf.size();
        // A null input flushes what a stateful encoding still has to write at the end.
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf.data(), static_cast<int>(dst - buf.data()));
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

QString decodeCodePage(const QByteArray& bytes, int codePage)
{
    Converter c("UTF-8", iconvName(codePage).constData());
    // If iconv does not offer the code page, each byte becomes the character of the same number.
    if (!c.ok()) return QString::fromLatin1(bytes);
    QByteArray out;
    c.run(bytes.constData(), bytes.size(), out, [&](char*& src, size_t& left) {
        out.append("\xEF\xBF\xBD");
        // Just one byte is skipped, so the byte after a bad lead byte gets its own chance to
        // decode.
        ++src;
        --left;
        return true;
    });
    return QString::fromUtf8(out);
}

bool encodeCodePage(const QString& text, int codePage, QByteArray* out)
{
    Converter c(iconvName(codePage).constData(), "UTF-8");
    if (!c.ok()) return false;
    const QByteArray utf8 = text.toUtf8();
    QByteArray result;
    if (!c.run(utf8.constData(), utf8.size(), result, [](char*&, size_t&) { return false; }))
        return false;
    // The result is handed over only after full success; a null out merely tests whether the text
    // can be encoded.
    if (out) *out = result;
    return true;
}

QByteArray encodeCodePageLossy(const QString& text, int codePage, char replacement)
{
    QByteArray result;
    // Splitting by code point keeps a surrogate pair together, so it yields one byte rather than
    // two. Characters that take two bytes, as in code page 932, are replaced as well.
    const QList<uint> chars = text.toUcs4();
    for (uint cp : chars) {
        QByteArray one;
        if (encodeCodePage(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1), codePage, &one) &&
            one.size() == 1)
            result += one;
        else
            result += replacement;
    }
    return result;
}

} // namespace vb
