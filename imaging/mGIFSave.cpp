/*
 * Writes an 8-bit picture as a single-image GIF and reads a comment back from a GIF. SaveGIF
 * gathers the header, colour table and optional extensions in one buffer, then lets Encoder
 * compress the pixels straight into the same file, and commits only when no write has failed.
 * Inside Encoder, compress draws pixels from nextPixel, outputCode packs codes into bits, and the
 * packet methods cut the bytes into length-prefixed sub-blocks. Saving and reading share
 * commentCodePage, so a comment reads back correctly only under a matching code page.
 */
#include "imaging/mGIFSave.h"

#include "base/File_OPen_module.h"
#include "base/modLanguage.h"
#include "imaging/cDib.h"
#include "imaging/cPal8bpp.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>

namespace mGIFSave {
namespace {

const char* const kSource = "mGIFSave";
constexpr int kHashSize = 5003;
constexpr int kMaxCodes = 4096;

// Entry i has its i low bits set, so entry 3 is 7. SaveGIF takes a zero in entry 16 to mean that
// InitMasks has not run.
std::array<vb::Long, 17> g_masks{};

// The state of one compression.
struct Encoder {
    vb::AtomicFile* out = nullptr;
    // Stays set once a write fails. Compression runs on to the end, and SaveGIF looks at the flag
    // afterwards.
    bool writeFailed = false;

    // Byte 0 is the length, so the data starts at index 1.
    std::array<uint8_t, 256> packet{};
    int packetCount = 0;

    uint32_t acc = 0;
    int bitsHeld = 0;

    int initWidth = 0, curWidth = 0;
    vb::Long maxCode = 0, clearCode = 0, eofCode = 0, freeCode = 0;
    bool clearPending = false;
    std::array<vb::Long, kHashSize> hashTab{};
    std::array<vb::Long, kHashSize> codeTab{};

    ByteView view;
    vb::Long col = 0, row = 0, pass = 0, left = 0, width = 0, height = 0;
    bool interlace = false;

    void newPacket()
    {
        packetCount = 0;
        packet.fill(0);
    }
    // An empty packet is not written, because a sub-block of length 0 would end the image data
    // early.
    void flushPacket()
    {
        if (packetCount > 0) {
            packet[0] = static_cast<uint8_t>(packetCount);
            if (!out->write(packet.data(), static_cast<size_t>(packetCount) + 1))
                writeFailed = true;
            newPacket();
        }
    }
    void addToPacket(uint8_t b)
    {
        ++packetCount;
        packet[static_cast<size_t>(packetCount)] = b;
        if (packetCount >= 254)
            flushPacket();
    }
    // Free slots hold -1 because 0 is a real key: pixel 0 after prefix 0.
    void clearHash() { hashTab.fill(-1); }

    // Appends a code above the bits still held, lowest bits first, and passes on whole bytes. At
    // most 7 bits stay behind, so a 12-bit code always fits the accumulator. The end code also
    // pushes out the last partial byte and packet.
    void outputCode(vb::Long code)
    {
        acc &= static_cast<uint32_t>(g_masks[static_cast<size_t>(bitsHeld)]);
        if (bitsHeld > 0)
            acc |= static_cast<uint32_t>(code) << bitsHeld;
        else
            acc = static_cast<uint32_t>(code);
        bitsHeld += curWidth;
        while (bitsHeld >= 8) {
            addToPacket(static_cast<uint8_t>(acc & 255));
            acc >>= 8;
            bitsHeld -= 8;
        }
        // The width changes only after the code has gone out. With 3-bit codes, once code 7 is
        // assigned freeCode is 8; the next code still takes 3 bits and the one after it 4. A clear
        // code likewise goes out at the old width before the width is reset.
        if (freeCode > maxCode || clearPending) {
            if (clearPending) {
                curWidth = initWidth;
                maxCode = g_masks[static_cast<size_t>(initWidth)];
                clearPending = false;
            } else {
                ++curWidth;
                // freeCode stops at 4096, so this limit is never exceeded and codes stay at 12
                // bits until a clear.
                maxCode = curWidth == 12 ? kMaxCodes : g_masks[static_cast<size_t>(curWidth)];
            }
        }
        if (code == eofCode) {
            while (bitsHeld > 0) {
                addToPacket(static_cast<uint8_t>(acc & 255));
                acc >>= 8;
                bitsHeld = bitsHeld > 8 ? bitsHeld - 8 : 0;
            }
            flushPacket();
        }
    }

    void clearBlock()
    {
        clearHash();
        freeCode = clearCode + 2;
        clearPending = true;
        outputCode(clearCode);
    }

    // Returns the next palette index in file order, or -1 when none are left. Interlaced rows come
    // in four passes; a height of 5 gives rows 0, 4, 2, 1, 3.
    vb::Long nextPixel()
    {
        if (left == 0)
            return -1;
        const vb::Long p = view(col, row);
        if (++col == width) {
            col = 0;
            if (!interlace) {
                ++row;
            } else {
                switch (pass) {
                case 0:
                    row += 8;
                    if (row >= height) { pass = 1; row = 4; }
                    break;
                case 1:
                    row += 8;
                    if (row >= height) { pass = 2; row = 2; }
                    break;
                case 2:
                    row += 4;
                    if (row >= height) { pass = 3; row = 1; }
                    break;
                default: row += 2; break;
                }
            }
        }
        --left;
        return p;
    }

    // LZW compression: extends the current string while the table knows it, otherwise emits its
    // code and stores the longer string. Needs at least one pixel. Four pixels of index 0 at width
    // 3 give the codes 4 (clear), 0, 6, 0, 5 (end), where 6 stands for two zeros.
    void compress(int initialWidth)
    {
        acc = 0;
        bitsHeld = 0;
        col = row = pass = 0;
        left = width * height;
        initWidth = curWidth = initialWidth;
        maxCode = g_masks[static_cast<size_t>(initialWidth)];
        clearCode = 1 << (initialWidth - 1);
        eofCode = clearCode + 1;
        freeCode = clearCode + 2;
        clearPending = false;
        newPacket();
        constexpr int hashShift = 4;
        clearHash();
        outputCode(clearCode);
        vb::Long prefix = nextPixel();
        for (vb::Long p = nextPixel(); p >= 0; p = nextPixel()) {
            // A prefix is below 4096, so the pixel above bit 12 makes each pair's key unique.
            const vb::Long key = (p << 12) + prefix;
            vb::Long slot = (p << hashShift) ^ prefix;
            if (hashTab[static_cast<size_t>(slot)] == key) {
                prefix = codeTab[static_cast<size_t>(slot)];
                continue;
            }
            bool found = false;
            if (hashTab[static_cast<size_t>(slot)] >= 0) {
                // The step is never 0 and the table size is prime, so probing can reach every
                // slot. When the search fails, slot is left at the place where the new string is
                // stored below.
                const vb::Long step = slot == 0 ? 1 : kHashSize - slot;
                do {
                    slot -= step;
                    if (slot < 0)
                        slot += kHashSize;
                    if (hashTab[static_cast<size_t>(slot)] == key) {
                        prefix = codeTab[static_cast<size_t>(slot)];
                        found = true;
                        break;
                    }
                } while (hashTab[static_cast<size_t>(slot)] > 0);
            }
            if (found)
                continue;
            outputCode(prefix);
            if (freeCode < kMaxCodes) {
                codeTab[static_cast<size_t>(slot)] = freeCode++;
                hashTab[static_cast<size_t>(slot)] = key;
            } else {
                clearBlock();
            }
            prefix = p;
        }
        outputCode(prefix);
        outputCode(eofCode);
    }
};

// Low byte first, as GIF stores its numbers: 800 becomes 0x20, 0x03.
void put16(QByteArray& b, vb::Long v)
{
    b.append(static_cast<char>(v & 255));
    b.append(static_cast<char>((v >> 8) & 255));
}

} // namespace

// The seventh language line decides the charset; without a loaded language or that line, charset 1
// is used.
int commentCodePage()
{
    int charset = 1;
    if (modLanguage::LngLoaded && modLanguage::LngLines.size() > 6)
        charset = languageCharset(modLanguage::LngLines.at(6));
    return vb::codePageForCharset(charset);
}

// The view borrows the picture's buffer, so dib must outlive its use.
void MapDibBytes(ByteView& view, const cDib& dib)
{
    view.data = dib.lpBits();
    view.stride = dib.BytesPerScanline();
    view.rows = dib.Height();
}

void InitMasks()
{
    g_masks[0] = 0;
    for (size_t i = 1; i < g_masks.size(); ++i)
        g_masks[i] = 2 * g_masks[i - 1] + 1;
}

// Returns false for unsuitable input or a failed write, but raises error 75 when the file cannot
// be opened. A negative transparentIndex means no transparency.
bool SaveGIF(const QString& path, const cDib& dib, const cPal8bpp& pal, vb::Integer transparentIndex,
             bool interlaced, const QString& comment)
{
    const int entries = pal.Entries();
    if (dib.bpp() != 8 || entries < 1 || !dib.lpBits())
        return false;
    if (g_masks[16] == 0)
        InitMasks();
    const vb::Long w = dib.Width(), h = dib.Height();
    if (w < 1 || h < 1 || w > 32767 || h > 32767 || transparentIndex > 255 || comment.size() > 255)
        return false;

    vb::AtomicFile file;
    if (file.open(path) != vb::WriteStatus::Ok)
        vb::Raise(75, kSource);

    // The table size must be a power of two: 5 entries give n = 3, and the loop below pads with
    // three black ones.
    int n = 1;
    while ((1 << n) < entries)
        ++n;
    // Comment and transparency blocks belong to GIF89a, so a file without them keeps the older
    // signature.
    const bool has89 = transparentIndex >= 0 || !comment.isEmpty();

    QByteArray head;
    head.append(has89 ? "GIF89a" : "GIF87a");
    put16(head, w);
    put16(head, h);
    head.append(static_cast<char>(0xF0 + (n - 1)));
    head.append('\0');
    head.append('\0');
    for (int i = 0; i < (1 << n); ++i) {
        if (i < entries) {
            const auto e = static_cast<vb::Byte>(i);
            head.append(static_cast<char>(pal.rgbR(e)));
            head.append(static_cast<char>(pal.rgbG(e)));
            head.append(static_cast<char>(pal.rgbB(e)));
        } else {
            head.append(3, '\0');
        }
    }
    if (!comment.isEmpty()) {
        const QByteArray text = vb::encodeCodePageLossy(comment, commentCodePage());
        head.append('\x21');
        head.append('\xFE');
        head.append(static_cast<char>(text.size()));
        head.append(text);
        head.append('\0');
    }
    if (transparentIndex >= 0) {
        head.append("\x21\xF9\x04\x01", 4);
        put16(head, 0);
        head.append(static_cast<char>(transparentIndex));
        head.append('\0');
    }
    // The second pass starts at row 4, which exists only when the height is above 4.
    const bool interlace = interlaced && h > 4;
    head.append('\x2C');
    put16(head, 0);
    put16(head, 0);
    put16(head, w);
    put16(head, h);
    head.append(static_cast<char>((n - 1) + (interlace ? 0x40 : 0)));
    // GIF allows no code size below 2, even for two colours. The encoder starts one bit wider to
    // make room for the clear and end codes.
    const int minCodeSize = n == 1 ? 2 : n;
    head.append(static_cast<char>(minCodeSize));
    if (!file.write(head))
        return false;

    auto enc = std::make_unique<Encoder>();
    enc->out = &file;
    enc->width = w;
    enc->height = h;
    enc->interlace = interlace;
    MapDibBytes(enc->view, dib);
    enc->compress(minCodeSize + 1);
    enc->view = ByteView{};
    if (enc->writeFailed)
        return false;
    // The zero ends the image's sub-blocks and 0x3B ends the file.
    if (!file.write("\x00\x3B", 2))
        return false;
    return file.commit();
}

// Gives an empty string when the file is missing or has no acceptable comment, and raises error 75
// when it cannot be opened or read.
QString ReadGIFComment(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        vb::Raise(75, kSource);
    // The label must stand within the first 784 bytes; its sub-block (at most 255 bytes) and
    // the terminator after it lie within the 259 bytes that follow.
    const QByteArray bytes = f.read(784 + 259);
    if (f.error() != QFileDevice::NoError)
        vb::Raise(75, kSource);
    f.close();
    const auto byteAt = [&](qsizetype i) -> int { // 1-based; -1 past the end
        return i >= 1 && i <= bytes.size() ? static_cast<uint8_t>(bytes[i - 1]) : -1;
    };
    const int cp = commentCodePage();
    int prev = 0;
    // Searches for the byte pair 0x21, 0xFE without walking the blocks. After a 256-colour table,
    // SaveGIF puts that pair at bytes 782 and 783, just inside this range.
    for (qsizetype i = 1; i < 785; ++i) {
        const int b = byteAt(i);
        if (b < 0)
            return {};
        if (prev == 0x21 && b == 0xFE) {
            const int len = byteAt(i + 1);
            if (len < 0)
                return {};
            const int after = byteAt(i + len + 2);
            if (after < 0)
                return {};
            // The pair can also occur by chance in colour data, so the text must be non-empty, end
            // in a zero byte and hold no byte below 31. Otherwise the search goes on with the next
            // byte.
            if (len != 0 && after == 0) {
                const QByteArray text = bytes.mid(i + 1, len);
                bool printable = true;
                for (char c : text)
                    if (static_cast<uint8_t>(c) < 31) {
                        printable = false;
                        break;
                    }
                if (printable)
                    return vb::decodeCodePage(text, cp);
            }
        }
        prev = b;
    }
    return {};
}

} // namespace mGIFSave
