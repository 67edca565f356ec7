// The PSD reader: its core on bytes, libtlpsdload.so's exports, and the layer text of modPSD.
#include "imaging/KitLibrary.h"
#include "imaging/PsdLayers.h"
#include "imaging/kits/tlpsdload/PsdParser.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/RuntimeError.h"

#include "PsdBuilder.h"
#include "tests/support/Errors.h"
#include "tests/support/MemoryCap.h"

#include <gtest/gtest.h>

using namespace codec_test;

namespace {

// Packs to 0xAARRGGBB, which lies in little-endian memory as B, G, R, A: bgra(255, 0, 0) is
// 0xFFFF0000. Nothing is masked, so each argument must stay within 0 to 255 or it spills into the
// neighbouring bytes.
uint32_t bgra(int r, int g, int b, int a = 255) { return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24); }

// A 3 x 2 RGB document: red, green, blue on top; grey 10, 20, 30 below.
PsdSpec rgbDocument(int compression)
{
    // Samples are planar: one byte string per channel, row after row, so each of the three planes
    // holds 3 * 2 = 6 bytes.
    PsdSpec s;
    s.width = 3;
    s.height = 2;
    s.merged = {{255, 0, 0, 10, 20, 30}, {0, 255, 0, 10, 20, 30}, {0, 0, 255, 10, 20, 30}};
    s.mergedCompression = compression;
    return s;
}

// Parses, then renders the merged image into a buffer sized from the parsed header. The first
// non-zero code of the two calls ends up in status, and a failure gives an empty vector, so
// callers must check status to tell why nothing came back.
std::vector<uint32_t> merged(const Bytes& f, int32_t* status = nullptr)
{
    // Done before parsing, so files that parse refuses are handed over as well.
    saveSeed("psd", f);
    tlpsd::Document doc;
    int32_t r = tlpsd::parse(f.data(), f.size(), doc);
    std::vector<uint32_t> px;
    if (r == 0) {
        // The buffer is sized only after parse has returned 0, so a header with an absurd size has
        // to be refused there. The cast makes the product a size_t.
        px.resize(static_cast<size_t>(doc.width) * doc.height);
        r = tlpsd::renderMerged(f.data(), f.size(), doc, px.data(), px.size());
    }
    if (status) *status = r;
    return r == 0 ? px : std::vector<uint32_t>{};
}

} // namespace

TEST(PsdCore, MergedImageRawAndRle)
{
    const std::vector<uint32_t> want{bgra(255, 0, 0), bgra(0, 255, 0), bgra(0, 0, 255),
                                     bgra(10, 10, 10), bgra(20, 20, 20), bgra(30, 30, 30)};
    // Both forms must decode to the same pixels; want is written by hand and not taken from one of
    // the two decodes.
    for (int c : {0, 1}) EXPECT_EQ(merged(buildPsd(rgbDocument(c))), want) << "compression " << c;
}

// Greyscale, indexed, CMYK and bitmap files, at 8 and 16 bits.
TEST(PsdCore, ColourModesAndDepths)
{
    struct Case { const char* what; PsdSpec spec; std::vector<uint32_t> want; };
    std::vector<Case> cases;
    {
        PsdSpec s;
        // The height is left at its default; the two expected pixels at width 2 need it to be 1.
        s.width = 2; s.mode = 1; s.channels = 1;
        s.merged = {{0, 200}};
        cases.push_back({"grey 8", s, {bgra(0, 0, 0), bgra(200, 200, 200)}});
        // The spec was copied into the first case, so changing it here leaves that case alone.
        s.depth = 16;
        // Sixteen-bit samples with equal bytes: 0x1212 is 0x12 * 257, so keeping the high byte and
        // scaling by 257 both give 0x12, and byte order does not matter.
        s.merged = {{0x12, 0x12, 0xFF, 0xFF}};
        cases.push_back({"grey 16", s, {bgra(0x12, 0x12, 0x12), bgra(255, 255, 255)}});
    }
    {
        PsdSpec s;
        s.width = 2; s.mode = 2; s.channels = 1;
        // The palette is planar too: 256 reds, then 256 greens, then 256 blues. Entry 5 is
        // therefore read at 5, 261 and 517.
        s.modeData.assign(768, 0);
        s.modeData[5] = 50;         // red of entry 5
        s.modeData[256 + 5] = 60;   // green
        s.modeData[512 + 5] = 70;   // blue
        // Covers the last index: entry 255 has red 255 and zeros at 511 and 767, hence pure red.
        s.modeData[255] = 255;
        s.merged = {{5, 255}};
        cases.push_back({"indexed", s, {bgra(50, 60, 70), bgra(255, 0, 0)}});
    }
    {
        PsdSpec s;
        s.width = 2; s.mode = 4; s.channels = 4;
        // Stored with 255 for no ink: white, then full cyan (0 in C).
        s.merged = {{255, 0}, {255, 255}, {255, 255}, {255, 255}};
        cases.push_back({"cmyk", s, {bgra(255, 255, 255), bgra(0, 255, 255)}});
    }
    {
        PsdSpec s;
        s.width = 10; s.height = 1; s.mode = 0; s.depth = 1; s.channels = 1;
        // One bit per pixel, highest bit first. 0x81 sets pixels 0 and 7, the second bit of 0x40
        // is pixel 9, and the last six bits only pad the 10-pixel row to two bytes.
        s.merged = {{0x81, 0x40}}; // 1 is black
        std::vector<uint32_t> want(10, bgra(255, 255, 255));
        want[0] = want[7] = want[9] = bgra(0, 0, 0);
        cases.push_back({"bitmap", s, want});
    }
    {
        // The compression passed here has no effect on the outcome, because the loop below sets it
        // for every case.
        PsdSpec s = rgbDocument(1);
        s.depth = 16;
        for (Bytes& p : s.merged) {
            Bytes wide;
            // Doubling the byte turns v into v * 257, the 16-bit value that reduces to exactly v,
            // so the 8-bit colours can be expected again.
            for (uint8_t v : p) append(wide, {v, v});
            p = wide;
        }
        cases.push_back({"rgb 16 rle", s, {bgra(255, 0, 0), bgra(0, 255, 0), bgra(0, 0, 255), bgra(10, 10, 10), bgra(20, 20, 20), bgra(30, 30, 30)}});
    }
    for (const Case& c : cases) {
        for (int comp : {0, 1}) {
            PsdSpec s = c.spec;
            s.mergedCompression = comp;
            // Starts as a failure, so the check for 0 passes only if merged really stored a
            // success.
            int32_t status = -1;
            EXPECT_EQ(merged(buildPsd(s), &status), c.want) << c.what << " compression " << comp;
            EXPECT_EQ(status, 0) << c.what;
        }
    }
}

// Layer records and their channel data in raw, RLE and ZIP form, with alpha.
TEST(PsdCore, LayersWithChannelData)
{
    // 0 is raw, 1 is RLE and 2 is ZIP without prediction; the decoded layer must not depend on
    // which was used.
    for (int comp : {0, 1, 2}) {
        PsdSpec s = rgbDocument(0);
        PsdLayerSpec L;
        // Right and bottom are exclusive: 3 - 1 = 2 columns and 2 - 1 = 1 row, so each channel
        // below has two samples.
        L.top = 1; L.left = 1; L.bottom = 2; L.right = 3; // 2 x 1
        // Each channel carries its id: -1 is alpha, and 0, 1, 2 are red, green, blue. Alpha stands
        // first here, so samples have to be placed by id and not by position.
        L.channels = {{-1, {255, 0}}, {0, {9, 8}}, {1, {7, 6}}, {2, {5, 4}}};
        L.name = "Фон";
        L.blendKey = "mul ";
        L.opacity = 128;
        L.compression = comp;
        s.layers = {L};
        const Bytes f = buildPsd(s);
        tlpsd::Document doc;
        ASSERT_EQ(tlpsd::parse(f.data(), f.size(), doc), 0) << comp;
        ASSERT_EQ(doc.layers.size(), 1u);
        const tlpsd::Layer& got = doc.layers[0];
        EXPECT_EQ(got.rect.left, 1);
        EXPECT_EQ(got.rect.bottom, 2);
        EXPECT_EQ(got.name, "Фон");
        // The key is four bytes with no terminator to rely on, so the length is given.
        EXPECT_EQ(std::string(got.blendKey, 4), "mul ");
        EXPECT_EQ(got.opacity, 128);
        uint32_t px[2] = {};
        ASSERT_EQ(tlpsd::renderLayer(f.data(), f.size(), doc, 0, px, 2), 0) << comp;
        EXPECT_EQ(px[0], bgra(9, 7, 5, 255));
        // The colour of a fully transparent pixel is kept as stored: colours are neither
        // multiplied by alpha nor cleared.
        EXPECT_EQ(px[1], bgra(8, 6, 4, 0));
        // The capacity counts pixels, not bytes: the layer needs 2, and 1 must be refused.
        EXPECT_NE(tlpsd::renderLayer(f.data(), f.size(), doc, 0, px, 1), 0); // buffer too small
        // Layer indexes start at 0, so 1 is already past the only layer.
        EXPECT_NE(tlpsd::renderLayer(f.data(), f.size(), doc, 1, px, 2), 0);
        // The merged image follows the layer section in the file, so this also shows that parse
        // steps over the layers to the right place.
        EXPECT_EQ(merged(f).size(), 6u);
    }
}

// ZIP with prediction, at 8 and 16 bits, and a 16-bit CMYK layer.
TEST(PsdCore, PredictedZipAndDeepLayers)
{
    for (int depth : {8, 16}) {
        PsdSpec s = rgbDocument(0);
        s.depth = depth;
        for (Bytes& p : s.merged) {
            if (depth == 16) {
                Bytes wide;
                for (uint8_t v : p) append(wide, {v, v});
                p = wide;
            }
        }
        PsdLayerSpec L;
        L.top = 0; L.left = 0; L.bottom = 1; L.right = 4;
        // Builds one plane from 8-bit values, doubling each byte at 16 bits so that both depths
        // expect the same pixels.
        auto plane = [depth](std::initializer_list<int> v) {
            Bytes b;
            for (int x : v) {
                if (depth == 16) append(b, {x, x});
                else b.push_back(static_cast<uint8_t>(x));
            }
            return b;
        };
        // Prediction stores each sample as its difference from the left neighbour, wrapping at the
        // sample's range. At 8 bits, red 10, 200, 3, 250 becomes 10, 190, 59, 247. The values fall
        // as well as rise, so a decoder that does not wrap would fail.
        L.channels = {{-1, plane({255, 255, 0, 255})}, {0, plane({10, 200, 3, 250})}, {1, plane({0, 1, 2, 3})}, {2, plane({255, 0, 255, 0})}};
        L.compression = 3;
        s.layers = {L};
        const Bytes f = buildPsd(s);
        tlpsd::Document doc;
        ASSERT_EQ(tlpsd::parse(f.data(), f.size(), doc), 0) << depth;
        uint32_t px[4] = {};
        ASSERT_EQ(tlpsd::renderLayer(f.data(), f.size(), doc, 0, px, 4), 0) << depth;
        EXPECT_EQ(px[0], bgra(10, 0, 255));
        EXPECT_EQ(px[1], bgra(200, 1, 0));
        EXPECT_EQ(px[2], bgra(3, 2, 255, 0));
        EXPECT_EQ(px[3], bgra(250, 3, 0));
    }
    PsdSpec c;
    c.width = 1; c.mode = 4; c.channels = 4; c.depth = 16;
    c.merged = {{0xFF, 0xFF}, {0, 0}, {0xFF, 0xFF}, {0x80, 0x80}}; // full magenta ink, half black
    PsdLayerSpec L;
    L.bottom = 1; L.right = 1;
    // There is no channel -1, so the layer must come out opaque. With 255 meaning no ink, red is
    // 255 * 128 / 255 = 128 and green is 0 * 128 / 255 = 0, the same as in the merged image.
    L.channels = {{0, {0xFF, 0xFF}}, {1, {0, 0}}, {2, {0xFF, 0xFF}}, {3, {0x80, 0x80}}};
    L.compression = 2;
    c.layers = {L};
    const Bytes f = buildPsd(c);
    EXPECT_EQ(merged(f), (std::vector<uint32_t>{bgra(128, 0, 128)}));
    tlpsd::Document doc;
    ASSERT_EQ(tlpsd::parse(f.data(), f.size(), doc), 0);
    uint32_t px = 0;
    ASSERT_EQ(tlpsd::renderLayer(f.data(), f.size(), doc, 0, &px, 1), 0);
    EXPECT_EQ(px, bgra(128, 0, 128));
}

// Both calls work in place: they move the kept pixels to the front of the buffer as tightly packed
// rows and change the rectangle to match, so buffer and rectangle must be used together
// afterwards.
TEST(PsdCore, UnderScanAndMinimize)
{
    // A 4 x 3 layer at (-1, -1) over a 2 x 2 canvas.
    uint32_t px[12];
    for (int i = 0; i < 12; ++i) px[i] = static_cast<uint32_t>(i);
    tlpsd::Rect r{-1, -1, 3, 2};
    // The canvas starts at column 1 and row 1 of the layer, so its first pixel is at 1 * 4 + 1 =
    // 5. The kept rows are 5, 6 and 9, 10.
    tlpsd::underScan(px, r, tlpsd::Rect{0, 0, 2, 2});
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 2);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ((std::vector<uint32_t>(px, px + 4)), (std::vector<uint32_t>{5, 6, 9, 10}));

    // A layer wholly outside the canvas is not an error; it ends with width 0, which callers can
    // test for.
    tlpsd::Rect off{5, 5, 6, 6};
    tlpsd::underScan(px, off, tlpsd::Rect{0, 0, 2, 2});
    EXPECT_EQ(off.width(), 0);

    // In this 3 x 3 picture only index 5 (column 2, row 1) and index 7 (column 1, row 2) have
    // alpha above 0. Their bounding box is columns 1 to 2 and rows 1 to 2, so (10, 20) moves to
    // (11, 21). An alpha of 1 is enough to count.
    uint32_t a[9] = {0, 0, 0, 0, 0, 0xFF000000u, 0, 0x01000007u, 0};
    tlpsd::Rect m{10, 20, 13, 23};
    tlpsd::minimize(a, m);
    EXPECT_EQ(m.left, 11);
    EXPECT_EQ(m.top, 21);
    EXPECT_EQ(m.width(), 2);
    EXPECT_EQ(m.height(), 2);
    EXPECT_EQ((std::vector<uint32_t>(a, a + 4)), (std::vector<uint32_t>{0, 0xFF000000u, 0x01000007u, 0}));

    // Only alpha decides: the corners have colour but alpha 0, so nothing is left and the width
    // becomes 0.
    uint32_t clear[4] = {0x00FFFFFF, 0, 0, 0x00123456};
    tlpsd::Rect e{0, 0, 2, 2};
    tlpsd::minimize(clear, e);
    EXPECT_EQ(e.width(), 0);
}

// A layer 1 610 612 737 samples wide at 16 bits (found by fuzzing): its rows' length does not
// fit in an int, and the layer, which its data cannot fill, is left without a picture.
TEST(PsdCore, LayerWiderThanItsDataHasNoPicture)
{
    const Bytes file = {
        0x38, 0x42, 0x50, 0x53, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10,
        0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x78, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x60, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x0C, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x0C, 0xFC, 0x00, 0x00, 0x00, 0x0C, 0x38, 0x42, 0x49, 0x4D, 0x6E, 0x6F, 0x72, 0x6D, 0xFF, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x78, 0x9C, 0xFB, 0xFF,
        0x1F, 0x00, 0x02, 0xFF, 0x01, 0xFF, 0x00, 0x02, 0x78, 0x9C, 0x63, 0x60, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x78, 0x9C, 0xFB, 0xFF,
        0x1F, 0x00, 0x02, 0xFF, 0x01, 0xFF, 0x00, 0x02, 0x78, 0x9C, 0x6B, 0x68, 0x00, 0x00, 0x01, 0x82, 0x01, 0xB2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x80, 0x80,
    };
    saveSeed("psd", file);
    tlpsd::Document doc;
    ASSERT_EQ(tlpsd::parse(file.data(), file.size(), doc), 0);
    ASSERT_EQ(doc.layers.size(), 1u);
    // The file itself is still accepted. The layer stays in the list with an empty rectangle, so
    // it can be recognised without rendering it.
    EXPECT_EQ(doc.layers[0].rect.width() * doc.layers[0].rect.height(), 0);
    // Room for 16 pixels is more than an empty rectangle needs, so the refusal below cannot be
    // blamed on a short buffer.
    std::vector<uint32_t> px(16);
    EXPECT_NE(tlpsd::renderLayer(file.data(), file.size(), doc, 0, px.data(), px.size()), 0);
}

// Each case spoils one thing in a file that is otherwise valid, so a refusal points to that one
// check. Header fields are big-endian: version at 4, channels at 12, height at 14, width at 18,
// depth at 22 and colour mode at 24.
TEST(PsdCore, BadFilesAreRefused)
{
    const Bytes good = buildPsd(rgbDocument(1));
    struct Case { const char* what; Bytes file; };
    std::vector<Case> cases;
    // The copy is taken afresh from good for each case, otherwise the earlier damage would hide
    // the later one.
    Bytes b = good; b[0] = 'X';
    cases.push_back({"signature", b});
    b = good; b[5] = 2;
    cases.push_back({"version 2", b});
    b = good; b[25] = 9; // Lab
    cases.push_back({"Lab mode", b});
    b = good; b[23] = 32;
    cases.push_back({"32 bits", b});
    // This is the highest of the four height bytes: 2 becomes 0x7F000002, or 2 130 706 434.
    b = good; b[14] = 0x7F; // height of two billion
    cases.push_back({"height", b});
    b = good; b[12] = 0; b[13] = 1; // one channel for RGB
    cases.push_back({"too few channels", b});
    // Thirty bytes are the 26-byte header and the four-byte length of the colour mode data, so the
    // file ends between two sections.
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + 30)});
    cases.push_back({"empty", {}});
    {
        PsdSpec s = rgbDocument(0);
        // 900 million pixels are claimed and almost no data follows. If parse let this through,
        // merged would ask for 3.6 GB before rendering could fail.
        s.width = 30000; s.height = 30000;
        s.merged = {{0}};
        cases.push_back({"huge raw merged", buildPsd(s)});
    }
    {
        PsdSpec s = rgbDocument(0);
        PsdLayerSpec L;
        L.top = 0; L.left = 0; L.bottom = 1; L.right = 1;
        L.channels = {{0, {1}}};
        s.layers = {L};
        Bytes f = buildPsd(s);
        // The channel's length claims more than the file holds.
        const size_t at = 26 + 4 + 4 + 4 + 4 + 2 + 16 + 2 + 2;
        // The offset is 64: header 26, lengths of the colour mode data, resources, layer section
        // and layer info 4 each, layer count 2, rectangle 16, channel count 2, channel id 2. It
        // holds only while the first two sections are empty. The byte is the highest one of the
        // length.
        f[at] = 0x7F;
        cases.push_back({"channel length", f});
    }
    for (const Case& c : cases) {
        // Starts as a success, so a case passes only if merged stored an error.
        int32_t status = 0;
        merged(c.file, &status);
        EXPECT_NE(status, 0) << c.what;
    }
}

// The library's six exports and the layer text of modPSD.
class PsdKit : public testing::Test {
protected:
    // The folder must be set before the calls are bound, because binding looks for the library
    // there. With no build folder the calls stay unbound.
    void SetUp() override
    {
        const QString dir = testing_support::requireBuildFolder();
        if (dir.isEmpty()) return;
        kits::setKitFolder(dir);
        calls = psd::tlpsdloadCalls();
    }
    // The kit folder is shared by the whole process, so it is reset to keep this test's choice
    // from reaching the next one.
    void TearDown() override { kits::setKitFolder(QString()); }
    // Writes the bytes under a new name on each call (f1.psd, f2.psd and so on), so paths given
    // out earlier keep their content. EXPECT is used because ASSERT cannot return from a function
    // with a result.
    QString file(const Bytes& b)
    {
        saveSeed("psd", b);
        const QString p = tmp.filePath(QStringLiteral("f%1.psd").arg(++n));
        EXPECT_TRUE(writeAll(p, b));
        return p;
    }
    // Removes the folder with its files when the fixture is destroyed.
    QTemporaryDir tmp;
    psd::PsdCalls calls;
    int n = 0;
};

TEST_F(PsdKit, LayerLines)
{
    PsdSpec s = rgbDocument(1);
    s.width = 4;
    s.height = 4;
    // The canvas is now 4 x 4, so each of the three planes needs 16 samples; 77 is 0x4D, checked
    // below.
    s.merged.assign(3, Bytes(16, 77));
    // Layer names are ANSI text (Windows-1251).
    auto ansi = [](const QString& t) { return vb::encodeCodePageLossy(t, 1251).toStdString(); };
    auto layer = [](int l, int t, int r, int b, Bytes alpha, std::string name) {
        PsdLayerSpec L;
        L.left = l; L.top = t; L.right = r; L.bottom = b;
        // Colour planes must have as many samples as the alpha plane, which in turn must match the
        // rectangle.
        const Bytes colour(alpha.size(), 100);
        L.channels = {{-1, alpha}, {0, colour}, {1, colour}, {2, colour}};
        L.name = std::move(name);
        L.compression = 1;
        return L;
    };
    // Layer 0: 2 x 2 at (-1, -1), clipped to its one pixel inside the canvas.
    // Layer 1: 3 x 2, trimmed to the 2 x 1 of its opaque pixels. Layer 2: fully transparent.
    // Layer 3: a name of 68 characters without NUL.
    s.layers = {layer(-1, -1, 1, 1, {255, 255, 255, 255}, ansi(QStringLiteral("Слой 0"))),
                layer(0, 0, 3, 2, {0, 0, 0, 0, 9, 255}, ansi(QStringLiteral("Верх"))),
                layer(1, 1, 2, 2, {0}, ansi(QStringLiteral("пусто"))),
                layer(0, 0, 1, 1, {255}, std::string(68, 'x'))};
    s.layers[1].opacity = 200;
    QString text;
    std::vector<uint32_t> drawn;
    int dw = 0, dh = 0;
    ASSERT_TRUE(psd::readPsd(calls, file(buildPsd(s)), text, [&](const uint32_t* p, int w, int h) {
        drawn.assign(p, p + w * h);
        dw = w;
        dh = h;
    }));
    EXPECT_EQ(dw, 4);
    EXPECT_EQ(dh, 4);
    ASSERT_EQ(drawn.size(), 16u);
    // The mask leaves alpha out of the comparison.
    EXPECT_EQ(drawn[0] & 0xFFFFFF, 0x4D4D4Du);
    // Every line ends with CR LF, also the last, so three lines split into four parts.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << text.toStdString(); // three lines and the empty rest
    // The columns are the layer's index and its size after clipping and trimming, then opacity,
    // blend signature with key, and name.
    EXPECT_EQ(lines[0], QStringLiteral("Слой 0\t  (1, 1) \t255\t8BIMnorm\tСлой 0"));
    // The alpha rows are 0, 0, 0 and 0, 9, 255, so columns 1 to 2 of row 1 remain: 2 x 1. The
    // faint 9 counts as visible.
    EXPECT_EQ(lines[1], QStringLiteral("Слой 1\t  (2, 1) \t200\t8BIMnorm\tВерх"));
    // The transparent layer 2 gives no line, but numbering follows the file, so 3 comes after 1.
    // The unterminated 68-character name is shown as empty.
    EXPECT_EQ(lines[2], QStringLiteral("Слой 3\t  (1, 1) \t255\t8BIMnorm\t"));
    EXPECT_TRUE(lines[3].isEmpty());
}

// A small file claiming a picture its bytes cannot fill is refused (the merged image) or has
// no picture (a layer, also one with no channel data at all, which would be filled with the
// blank value) before anything is sized by the claim: the layer text reads within a 64 MB
// allocation cap, and the merged image of the document is drawn.
TEST_F(PsdKit, ClaimsBeyondTheFileAllocateNothing)
{
    // Writes big-endian, as the format stores its numbers: 8192 becomes 00 00 20 00.
    auto put32 = [](Bytes& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    auto withLayer = [&](std::vector<PsdChannel> channels) {
        PsdSpec s = rgbDocument(1);
        PsdLayerSpec L;
        L.bottom = 1;
        L.right = 1;
        L.channels = std::move(channels);
        L.compression = 1;
        s.layers = {L};
        Bytes f = buildPsd(s);
        // The first layer record starts at 44 (26 + 4 * 4 + 2) with top, left, bottom and right,
        // four bytes each. Patching after the build leaves the channel data at its 1 x 1 size. At
        // four bytes a pixel the claim comes to 512 MB, far above the cap.
        put32(f, 44 + 8, 8192);  // bottom
        put32(f, 44 + 12, 16384); // right
        return f;
    };
    Bytes bigMerged = buildPsd(rgbDocument(1));
    // 30000 * 4000 pixels would need 480 MB, while the packed rows are still those of the 3 x 2
    // picture.
    put32(bigMerged, 14, 4000);  // height
    put32(bigMerged, 18, 30000); // width
    const struct Case {
        const char* what;
        Bytes file;
        int want; // 0: read, the merged image drawn and no layer listed; 1: refused
    } cases[] = {
        {"merged image of 30000 x 4000 packed rows", bigMerged, 1},
        {"layer of 16384 x 8192 with one packed row", withLayer({{0, {7}}, {1, {7}}, {2, {7}}}), 0},
        {"layer of 16384 x 8192 without channels", withLayer({}), 0},
    };
    for (const Case& c : cases) {
        // The file is written before the cap applies, so only the reading is measured.
        const QString path = file(c.file);
        const int end = testing_support::underMemoryCap(64, [&] {
            QString text;
            bool drawn = false;
            // The picture must have the document's size, 3 x 2, and not the size claimed by the
            // layer.
            if (!psd::readPsd(calls, path, text, [&](const uint32_t*, int w, int h) { drawn = w == 3 && h == 2; })) return 1;
            return drawn && text.isEmpty() ? 0 : 2;
        });
        EXPECT_EQ(end, c.want) << c.what << " (2: read otherwise, 126/127: out of memory)";
    }
}

TEST_F(PsdKit, NoLayersAndNoMergedImage)
{
    // Starts with old text to show that a successful read without layers clears it.
    QString text = QStringLiteral("old");
    int draws = 0;
    ASSERT_TRUE(psd::readPsd(calls, file(buildPsd(rgbDocument(0))), text, [&](const uint32_t*, int, int) { ++draws; }));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(draws, 1);

    PsdSpec s = rgbDocument(0);
    // A document without merged image data is still read successfully; the callback is simply not
    // called.
    s.withMerged = false;
    draws = 0;
    ASSERT_TRUE(psd::readPsd(calls, file(buildPsd(s)), text, [&](const uint32_t*, int, int) { ++draws; }));
    EXPECT_EQ(draws, 0);

    PsdSpec one = rgbDocument(0);
    // The smallest picture, with three different samples, so swapped colour channels would show.
    one.width = one.height = 1;
    one.merged = {{1}, {2}, {3}};
    std::vector<uint32_t> px;
    ASSERT_TRUE(psd::readPsd(calls, file(buildPsd(one)), text, [&](const uint32_t* p, int w, int h) { px.assign(p, p + w * h); }));
    EXPECT_EQ(px, (std::vector<uint32_t>{bgra(1, 2, 3)}));
}

TEST_F(PsdKit, OpenFailureGivesTheCode)
{
    QString text;
    EXPECT_FALSE(psd::readPsd(calls, file(Bytes{'n', 'o', 'p', 'e'}), text, {}));
    // A file that exists but is not a PSD gives code 2, a missing file gives code 1. In both cases
    // the text receives the message in place of layer lines.
    EXPECT_EQ(text, QStringLiteral("Код ошибки: 2"));
    EXPECT_FALSE(psd::readPsd(calls, tmp.filePath(QStringLiteral("missing.psd")), text, {}));
    EXPECT_EQ(text, QStringLiteral("Код ошибки: 1"));
}

// The library is closed also when drawing the merged image fails in the middle.
TEST_F(PsdKit, LibraryIsClosedAfterAnError)
{
    QString text;
    // The exception must pass through readPsd to the caller unchanged, with the file closed on the
    // way.
    EXPECT_THROW(psd::readPsd(calls, file(buildPsd(rgbDocument(0))), text,
                              [](const uint32_t*, int, int) { vb::Raise(vb::errOutOfMemory); }),
                 vb::RuntimeError);
    psd::PsdImageInfo rec{};
    // Index -1 stands for the merged image, not a layer.
    rec.index = -1;
    EXPECT_NE(calls.getImageInfo(&rec), 0); // nothing open any more
}

TEST_F(PsdKit, TrimmingCallsStayInsideTheBuffer)
{
    ASSERT_EQ(calls.open(QFile::encodeName(file(buildPsd(rgbDocument(0)))).constData(), 2048, 0), 0);
    std::vector<uint32_t> buf(6);
    int32_t rect[4] = {0, 0, 3, 2};
    // The size is in bytes, 3 * 2 * 4 = 24, and the rectangle runs left, top, right, bottom. This
    // call has to come first: the trimming below is checked against the buffer it filled.
    ASSERT_EQ(calls.getImage(-1, buf.data(), 24, rect), 0);
    int32_t big[4] = {0, 0, 300, 200};
    // 300 x 200 would be 60 000 pixels in a buffer of 6, so the call must leave both rectangle and
    // pixels alone.
    calls.minimize(buf.data(), big);
    EXPECT_EQ(big[2], 300); // refused: larger than the buffer filled
    // The rectangle has to match the image's own 3 x 2; a smaller one is refused even though the
    // buffer would hold it.
    int32_t wrong[4] = {0, 0, 2, 2};
    EXPECT_NE(calls.getImage(-1, buf.data(), 24, wrong), 0);
    // Twenty bytes hold only five of the six pixels.
    EXPECT_NE(calls.getImage(-1, buf.data(), 20, rect), 0);
    calls.close();
}

TEST(PsdKitBinding, MissingLibraryRaises)
{
    QTemporaryDir empty;
    // An existing but empty folder, so what fails is finding the library and not the folder.
    kits::setKitFolder(empty.path());
    EXPECT_EQ(testing_support::errorOf([&] { psd::tlpsdloadCalls(); }), vb::errFileNotFound);
    kits::setKitFolder(QString());
}

// PSD files written by ImageMagick: the merged image.
TEST(PsdCrossCheck, ImageMagickFiles)
{
    // Without the ImageMagick tool the test passes with nothing checked.
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ppm"));
    const int w = 9, h = 4;
    Bytes ppm;
    const std::string head = "P6\n9 4\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    std::vector<uint32_t> want;
    for (int i = 0; i < w * h; ++i) {
        // Green stays constant over two rows of nine and then over the other two, while red and
        // blue change at every pixel, so the RLE file has both repeated and varying rows.
        const int r = (i * 29) & 0xFF, g = i < 18 ? 240 : 3, b = (i * 7) & 0xFF;
        append(ppm, {r, g, b});
        want.push_back(bgra(r, g, b));
    }
    ASSERT_TRUE(writeAll(src, ppm));
    struct Case { const char* name; QStringList opts; };
    const Case cases[] = {{"rle.psd", {}},
                          {"raw.psd", {QStringLiteral("-compress"), QStringLiteral("None")}},
                          {"grey.psd", {QStringLiteral("-colorspace"), QStringLiteral("Gray")}},
                          {"deep.psd", {QStringLiteral("-depth"), QStringLiteral("16")}}};
    for (const Case& c : cases) {
        const QString out = dir.filePath(QString::fromLatin1(c.name));
        QStringList args{src};
        // The options go between input and output, where ImageMagick applies them to the image
        // already read.
        args << c.opts << out;
        ASSERT_TRUE(runConvert(args)) << c.name;
        const Bytes f = readAll(out);
        int32_t status = -1;
        const std::vector<uint32_t> got = merged(f, &status);
        ASSERT_EQ(status, 0) << c.name;
        ASSERT_EQ(got.size(), want.size()) << c.name;
        for (int i = 0; i < w * h; ++i) {
            uint32_t expect = want[i];
            if (QLatin1String(c.name) == QLatin1String("grey.psd")) {
                // ImageMagick's own grey of the colour; compare with its conversion below.
                continue;
            }
            EXPECT_EQ(got[i], expect) << c.name << " pixel " << i;
        }
    }
    // The grey file against ImageMagick's own reading of it.
    const QString grey = dir.filePath(QStringLiteral("grey.psd"));
    const QString greyRaw = dir.filePath(QStringLiteral("grey.gray"));
    // The suffix [0] picks the first image of the file, the merged one. The gray: output is bare
    // samples without a header, one byte per pixel at depth 8, hence the 9 * 4 = 36 bytes checked
    // below.
    ASSERT_TRUE(runConvert({grey + QStringLiteral("[0]"), QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("gray:") + greyRaw}));
    const Bytes levels = readAll(greyRaw);
    const std::vector<uint32_t> got = merged(readAll(grey));
    ASSERT_EQ(levels.size(), static_cast<size_t>(w * h));
    for (int i = 0; i < w * h; ++i) EXPECT_EQ(got[i], bgra(levels[i], levels[i], levels[i])) << "grey pixel " << i;
}

// A layered PSD file written by ImageMagick: the merged image, and each layer's name,
// rectangle, blend key and pixels.
TEST(PsdCrossCheck, ImageMagickLayers)
{
    if (convertTool().isEmpty()) return;
    QTemporaryDir dir;
    const QString src = dir.filePath(QStringLiteral("src.ppm"));
    Bytes ppm;
    const std::string head = "P6\n3 2\n255\n";
    ppm.insert(ppm.end(), head.begin(), head.end());
    const Bytes rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 16, 32, 48, 64, 80, 96, 112, 128, 144};
    ppm.insert(ppm.end(), rgb.begin(), rgb.end());
    ASSERT_TRUE(writeAll(src, ppm));
    const QString out = dir.filePath(QStringLiteral("layers.psd"));
    // Three pictures go in: the plain source becomes the merged image, and its negated and flipped
    // copies become the two layers.
    ASSERT_TRUE(runConvert({src, QStringLiteral("("), src, QStringLiteral("-negate"), QStringLiteral(")"), QStringLiteral("("), src,
                            QStringLiteral("-flip"), QStringLiteral(")"), out}));
    const Bytes f = readAll(out);
    saveSeed("psd", f);
    tlpsd::Document doc;
    ASSERT_EQ(tlpsd::parse(f.data(), f.size(), doc), 0);
    ASSERT_EQ(doc.layers.size(), 2u);
    std::vector<uint32_t> base, negated, flipped;
    for (int i = 0; i < 6; ++i) {
        base.push_back(bgra(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
        negated.push_back(bgra(255 - rgb[3 * i], 255 - rgb[3 * i + 1], 255 - rgb[3 * i + 2]));
        // With two rows of three pixels, stepping by 3 modulo 6 swaps the rows: 0 takes 3, and 5
        // takes 2.
        const int j = (i + 3) % 6; // the other row
        flipped.push_back(bgra(rgb[3 * j], rgb[3 * j + 1], rgb[3 * j + 2]));
    }
    EXPECT_EQ(merged(f), base);
    const std::vector<uint32_t>* want[2] = {&negated, &flipped};
    for (int i = 0; i < 2; ++i) {
        const tlpsd::Layer& L = doc.layers[i];
        EXPECT_EQ(L.name, i == 0 ? "L1" : "L2");
        EXPECT_EQ(std::string(L.blendKey, 4), "norm");
        EXPECT_EQ(L.rect.width(), 3);
        EXPECT_EQ(L.rect.height(), 2);
        std::vector<uint32_t> px(6);
        ASSERT_EQ(tlpsd::renderLayer(f.data(), f.size(), doc, i, px.data(), px.size()), 0);
        for (uint32_t& p : px) p |= 0xFF000000u; // opaque whether or not the file has alpha
        EXPECT_EQ(px, *want[i]) << "layer " << i;
    }
}
