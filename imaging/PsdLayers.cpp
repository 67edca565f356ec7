/*
 * Walks through the images of a PSD file, hands the merged one to a callback and turns each layer
 * that keeps some area into a line of text. readPsd works on a table of function pointers given by
 * its caller; tlpsdloadCalls() fills such a table from the kit. The calls carry no file handle, so
 * open must succeed before the others are used.
 */
#include "imaging/PsdLayers.h"

#include "imaging/KitLibrary.h"
#include "platform/runtime/Encoding.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace psd {

PsdCalls tlpsdloadCalls()
{
    kits::KitLibrary& kit = kits::tlpsdloadKit();
    PsdCalls c;
    c.open = kit.function<decltype(c.open)>("TlPsdLoad_Open");
    c.getImageInfo = kit.function<decltype(c.getImageInfo)>("TlPsdLoad_GetImageInfo");
    c.getImage = kit.function<decltype(c.getImage)>("TlPsdLoad_GetImage");
    c.underScan = kit.function<decltype(c.underScan)>("TlPsdLoad_UnderScan");
    c.minimize = kit.function<decltype(c.minimize)>("TlPsdLoad_Minimize");
    c.close = kit.function<decltype(c.close)>("TlPsdLoad_Close");
    return c;
}

// Looks for the NUL only within size bytes. The 8 bytes "8BIMnorm" hold none, so n is 8 with
// wholeWhenUnended and 0 without it.
QString recordText(const char* field, int size, bool wholeWhenUnended)
{
    const void* nul = std::memchr(field, 0, static_cast<size_t>(size));
    const int n = nul ? static_cast<int>(static_cast<const char*>(nul) - field) : (wholeWhenUnended ? size : 0);
    return vb::fromCp1251(QByteArray(field, n));
}

namespace {

// Closes the library's file however the reading ends.
struct CloseGuard {
    const PsdCalls& calls;
    ~CloseGuard() { calls.close(); }
};

// Widened before subtracting: right 2147483647 and left -1 give 2147483648, which would overflow
// 32 bits.
int64_t rectWidth(const PsdImageInfo& r) { return int64_t(r.right) - r.left; }
int64_t rectHeight(const PsdImageInfo& r) { return int64_t(r.bottom) - r.top; }

} // namespace

bool readPsd(const PsdCalls& calls, const QString& path, QString& infoText, const DrawMerged& draw)
{
    infoText.clear();
    const int32_t r = calls.open(QFile::encodeName(path).constData(), 2048, 0);
    if (r != 0) {
        infoText = QStringLiteral("Код ошибки: ") + QString::number(r);
        return false;
    }
    // Made after the error return, so close() runs only for a file that did open, and also when
    // draw throws.
    CloseGuard guard{calls};

    PsdImageInfo rec{};
    // Index -1 is the merged image; its rectangle serves as the canvas for underScan.
    rec.index = -1;
    calls.getImageInfo(&rec);
    int32_t whole[4] = {rec.left, rec.top, rec.right, rec.bottom};

    rec = PsdImageInfo{};
    rec.index = -1;
    std::vector<uint32_t> buffer;
    // Goes through index -1, then 0, 1 and on, until getImageInfo returns something other than 0.
    for (;;) {
        if (calls.getImageInfo(&rec) != 0) break;
        const int64_t n = rectWidth(rec) * rectHeight(rec);
        // The limit keeps the byte count within int32_t: 536870911 pixels are 2147483644 bytes,
        // and one more would be 2147483648.
        if (n > 0 && n <= 0x1FFFFFFF) {
            // The buffer only grows and is reused, so it may be larger than the current image.
            if (buffer.size() < static_cast<size_t>(n)) buffer.resize(static_cast<size_t>(n));
            int32_t rect[4] = {rec.left, rec.top, rec.right, rec.bottom};
            if (calls.getImage(rec.index, buffer.data(), static_cast<int32_t>(n * 4), rect) == 0) {
                if (rec.index == -1) {
                    if (draw) draw(buffer.data(), static_cast<int>(rectWidth(rec)), static_cast<int>(rectHeight(rec)));
                } else {
                    // Both calls get rect by pointer and it is read again afterwards, so the size
                    // in the text is what they leave there, not the one in rec.
                    calls.underScan(buffer.data(), rect, whole);
                    calls.minimize(buffer.data(), rect);
                    const int64_t w = int64_t(rect[2]) - rect[0], h = int64_t(rect[3]) - rect[1];
                    if (w > 0 && h > 0) {
                        // The blend text fills its 8 characters ("8BIM" and the key), so an
                        // unended field is shown whole; an unended name shows empty.
                        infoText += QStringLiteral("Слой ") + QString::number(rec.index) + u'\t' + QStringLiteral("  (") +
                                    QString::number(w) + QStringLiteral(", ") + QString::number(h) + QStringLiteral(") ") +
                                    u'\t' + QString::number(rec.number) + u'\t' + recordText(rec.blend, 8, true) + u'\t' +
                                    recordText(rec.name, 68, false) + QStringLiteral("\r\n");
                    }
                }
            }
        }
        // The index is saved first because the reset wipes it; the reset keeps fields of the last
        // image out of the next record.
        const int32_t next = rec.index + 1;
        rec = PsdImageInfo{};
        rec.index = next;
    }
    return true;
}

} // namespace psd
