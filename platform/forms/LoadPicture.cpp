#include "platform/forms/LoadPicture.h"

#include "platform/forms/Canvas.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace forms {

namespace {

const QString kSource = QStringLiteral("LoadPicture");
constexpr qint64 kMaxPixels = qint64(1) << 27;

uint16_t le16(const QByteArray& b, int at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// An indexed image (the 1- to 8-bit frames of BMP, GIF and ICO files) in 32 bits, by a walk
// over its own colour table: an index beyond the table (a table shorter than the pixel
// values) is black, the platform's rule for a missing entry. Other images come back as they
// are. Nothing draws an indexed image before this, so no lookup leaves the table.
QImage expandIndexed(const QImage& src)
{
    const QImage::Format f = src.format();
    if (f != QImage::Format_Indexed8 && f != QImage::Format_Mono && f != QImage::Format_MonoLSB) return src;
    const QList<QRgb> table = src.colorTable();
    const int entries = static_cast<int>(table.size());
    QImage out(src.size(), QImage::Format_ARGB32);
    if (out.isNull()) return out;
    for (int y = 0; y < src.height(); ++y) {
        const uchar* line = src.constScanLine(y);
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            int index;
            if (f == QImage::Format_Indexed8) index = line[x];
            else if (f == QImage::Format_Mono) index = (line[x >> 3] >> (7 - (x & 7))) & 1;
            else index = (line[x >> 3] >> (x & 7)) & 1;
            dst[x] = index < entries ? table[index] : qRgb(0, 0, 0);
        }
    }
    return out;
}

// A colour table of `have` entries (3 bytes each in a GIF file, 4 in a bitmap) filled up to
// `want` entries with black.
QByteArray fullTable(const QByteArray& table, int entryBytes, int want)
{
    QByteArray out = table;
    out.append(QByteArray(want * entryBytes - table.size(), '\0'));
    return out;
}

// A GIF file whose global table and every local table hold 256 entries, those the file does
// not give black, so that the decoder finds a colour for every index a frame may use (it
// would make an index beyond a short table transparent, or read one entry past it). A file
// without a global table gets an all-black one. The data of the frames stays as it is; a file
// that ends early, or that holds a block of no known kind, keeps the rest of its bytes as
// they stand for the decoder to judge.
QByteArray gifWithFullTables(const QByteArray& in)
{
    if (in.size() < 13 || !(in.startsWith("GIF87a") || in.startsWith("GIF89a"))) return in;
    const auto byteAt = [&](qsizetype i) { return static_cast<uint8_t>(in[i]); };
    QByteArray out = in.left(13);
    qsizetype pos = 13;
    const uint8_t screenFlags = byteAt(10);
    if (screenFlags & 0x80) {
        const qsizetype n = qsizetype(2) << (screenFlags & 7);
        if (pos + n * 3 > in.size()) return in;
        out += fullTable(in.mid(pos, n * 3), 3, 256);
        pos += n * 3;
    } else {
        out += fullTable(QByteArray(), 3, 256);
    }
    out[10] = static_cast<char>(screenFlags | 0x87);
    // Sub-blocks from `pos` up to and with their terminator; false when the file ends first.
    const auto copyBlocks = [&]() {
        while (pos < in.size()) {
            const qsizetype len = byteAt(pos);
            if (pos + 1 + len > in.size()) return false;
            out += in.mid(pos, 1 + len);
            pos += 1 + len;
            if (len == 0) return true;
        }
        return false;
    };
    while (pos < in.size()) {
        const uint8_t kind = byteAt(pos);
        if (kind == 0x21 && pos + 2 <= in.size()) {
            out += in.mid(pos, 2);
            pos += 2;
            if (!copyBlocks()) break;
        } else if (kind == 0x2C && pos + 10 <= in.size()) {
            const uint8_t flags = byteAt(pos + 9);
            out += in.mid(pos, 9);
            pos += 10;
            if (flags & 0x80) {
                const qsizetype n = qsizetype(2) << (flags & 7);
                if (pos + n * 3 > in.size()) {
                    pos -= 10;
                    out.chop(9);
                    break;
                }
                out += static_cast<char>(flags | 0x07);
                out += fullTable(in.mid(pos, n * 3), 3, 256);
                pos += n * 3;
            } else {
                out += static_cast<char>(flags);
            }
            if (pos >= in.size()) break;
            out += in[pos++]; // the LZW code size
            if (!copyBlocks()) break;
        } else {
            break; // the trailer, or what the decoder is to refuse
        }
    }
    return out + in.mid(pos);
}

uint32_t le32(const QByteArray& b, qsizetype at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

void putLe32(QByteArray& b, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// An icon or cursor file whose indexed bitmaps (1, 4 and 8 bits) hold their whole colour
// table, the entries the file does not give black (the decoder would make an index beyond a
// short table transparent). The directory's sizes and offsets follow the longer images; PNG
// images and anything the directory does not describe soundly stay as they are.
QByteArray iconWithFullTables(const QByteArray& in)
{
    const int count = le16(in, 4);
    const qsizetype dirEnd = 6 + qsizetype(count) * 16;
    if (count < 1 || dirEnd > in.size()) return in;
    QByteArray out = in.left(dirEnd);
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + qsizetype(i) * 16;
        const uint32_t size = le32(in, entry + 8), offset = le32(in, entry + 12);
        if (offset < dirEnd || offset > uint64_t(in.size()) || size > uint64_t(in.size()) - offset) return in;
        QByteArray image = in.mid(offset, size);
        if (image.size() >= 40 && le32(image, 0) == 40) {
            const int bits = le16(image, 14);
            const uint32_t used = le32(image, 32);
            if (bits == 1 || bits == 4 || bits == 8) {
                const uint32_t full = 1u << bits;
                const uint32_t have = used == 0 || used > full ? full : used;
                if (have < full && 40 + qsizetype(have) * 4 <= image.size()) {
                    image = image.left(40) + fullTable(image.mid(40, have * 4), 4, int(full)) + image.mid(40 + have * 4);
                    putLe32(image, 32, 0);
                    changed = true;
                }
            }
        }
        putLe32(out, entry + 8, static_cast<uint32_t>(image.size()));
        putLe32(out, entry + 12, static_cast<uint32_t>(out.size()));
        out += image;
    }
    return changed ? out : in;
}

gdi::PicturePtr bitmapPicture(const QImage& indexedOrNot)
{
    const QImage src = expandIndexed(indexedOrNot);
    if (src.isNull()) return nullptr;
    QImage img(src.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.drawImage(0, 0, src);
    }
    HBITMAP bmp = gdi::createBitmap(img.width(), img.height(), 32, false, true);
    if (!bmp) return nullptr;
    gdi::Bitmap* b = gdi::lookupBitmap(bmp);
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(b->row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * 4);
    PICTDESC d{};
    d.cbSizeofstruct = sizeof(PICTDESC);
    d.picType = PICTYPE_BITMAP;
    d.bmp.hbitmap = bmp;
    gdi::PicturePtr out;
    if (OleCreatePictureIndirect(&d, 1, &out) != S_OK) {
        DeleteObject(bmp);
        return nullptr;
    }
    return out;
}

gdi::PicturePtr iconPicture(const QImage& img, int hotX, int hotY, bool cursor)
{
    const QImage argb = expandIndexed(img).convertToFormat(QImage::Format_ARGB32);
    if (argb.isNull()) return nullptr;
    HICON icon = gdi::createIcon(argb, hotX, hotY, cursor);
    if (!icon) return nullptr;
    PICTDESC d{};
    d.cbSizeofstruct = sizeof(PICTDESC);
    d.picType = PICTYPE_ICON;
    d.icon.hicon = icon;
    gdi::PicturePtr out;
    if (OleCreatePictureIndirect(&d, 1, &out) != S_OK) {
        cursor ? DestroyCursor(icon) : DestroyIcon(icon);
        return nullptr;
    }
    return out;
}

[[noreturn]] void invalid() { vb::Raise(vb::errInvalidPicture, kSource); }

} // namespace

gdi::PicturePtr LoadPicture(const QString& file) { return LoadPicture(file, QSize(), nullptr); }

gdi::PicturePtr LoadPicture(const QString& file, QSize fit, QSize* fullSize)
{
    if (fullSize) *fullSize = QSize();
    if (file.isEmpty()) return nullptr;
    const QFileInfo fi(file);
    if (!fi.exists()) vb::Raise(vb::errFileNotFound, kSource);
    if (fi.isDir()) vb::Raise(vb::errPathFileAccess, kSource);
    if (fi.size() > (qint64(1) << 30)) invalid();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) vb::Raise(vb::errPathFileAccess, kSource);
    const QByteArray bytes = f.readAll();
    f.close();

    // Icons (type 1) and cursors (type 2) share the directory layout; in a cursor's first
    // entry the two fields after the colour count hold the hot spot.
    const bool iconFile = bytes.size() >= 22 && le16(bytes, 0) == 0 && (le16(bytes, 2) == 1 || le16(bytes, 2) == 2) &&
                          le16(bytes, 4) >= 1;
    QBuffer buffer;
    buffer.setData(iconFile ? iconWithFullTables(bytes) : gifWithFullTables(bytes));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, iconFile ? QByteArray("ico") : QByteArray());
    reader.setDecideFormatFromContent(!iconFile);
    if (!iconFile) {
        const QByteArray fmt = reader.format();
        if (fmt != "bmp" && fmt != "jpeg" && fmt != "gif" && fmt != "dib") invalid();
    }
    const QSize full = reader.size();
    // The largest picture loaded: with the copies a load makes (32-bit expansion, the white
    // ground, the bitmap) it stays within a few times 512 MB, whatever a header claims.
    if (full.isValid() && qint64(full.width()) * full.height() > kMaxPixels) invalid();
    bool scaled = false;
    if (fit.isValid() && !iconFile && full.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize) &&
        (full.width() > fit.width() || full.height() > fit.height())) {
        // The file's proportions fitted into the box (rounded up): no smaller than the picture
        // a caller scales to fit there.
        const double k = std::min(double(fit.width()) / full.width(), double(fit.height()) / full.height());
        const QSize reduced(std::max(1, int(std::ceil(full.width() * k))), std::max(1, int(std::ceil(full.height() * k))));
        if (reduced.width() < full.width() && reduced.height() < full.height()) {
            reader.setScaledSize(reduced);
            scaled = true;
        }
    }
    QImage img;
    if (!reader.read(&img) || img.isNull() || qint64(img.width()) * img.height() > kMaxPixels) invalid();
    // The size a reader announces may differ from the picture it gives (a GIF frame smaller
    // than its screen): only a reduced decode reports the announced one.
    if (fullSize) *fullSize = scaled ? full : img.size();

    gdi::PicturePtr pic;
    if (iconFile) {
        const bool cursor = le16(bytes, 2) == 2;
        const int hotX = cursor ? le16(bytes, 10) : 0, hotY = cursor ? le16(bytes, 12) : 0;
        pic = iconPicture(img, hotX < img.width() ? hotX : 0, hotY < img.height() ? hotY : 0, cursor);
    } else {
        pic = bitmapPicture(img);
    }
    if (!pic) vb::Raise(vb::errOutOfMemory, kSource);
    return pic;
}

void SavePicture(const gdi::PicturePtr& picture, const QString& file)
{
    const QImage img = picture ? Canvas::pictureImage(picture) : QImage();
    if (img.isNull()) vb::Raise(vb::errObjectNotSet, QStringLiteral("SavePicture"));
    QImage rgb(img.size(), QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter p(&rgb);
        p.drawImage(0, 0, img);
    }
    const int w = rgb.width(), h = rgb.height();
    const qint64 stride = (qint64(w) * 3 + 3) & ~qint64(3);
    const qint64 image = stride * h;
    if (54 + image > 0x7FFF'FFFF) vb::Raise(vb::errOutOfMemory, QStringLiteral("SavePicture"));
    QByteArray out(static_cast<qsizetype>(54 + image), '\0');
    auto put = [&](int at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<uint32_t>(out.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<uint32_t>(image), 4);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
        char* row = out.data() + 54 + (h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<char>(src[x]);
            row[3 * x + 1] = static_cast<char>(src[x] >> 8);
            row[3 * x + 2] = static_cast<char>(src[x] >> 16);
        }
    }
    if (vb::writeFileAtomic(file, out) != vb::WriteStatus::Ok)
        vb::Raise(vb::errPathFileAccess, QStringLiteral("SavePicture"));
}

} // namespace forms
