// Playing metafiles into BMP pictures: a 1920 x 1080 EMF of 5000 drawing records (lines,
// polygons, text) and a WMF clip-art of 100 records, MetaFileToBitMap's core (the drawing
// layer's players and the BMP encoder) beside ImageMagick converting the same files to BMP.
// ImageMagick reads WMF with libwmf; it reads EMF only on Windows, so the EMF goes through
// emf2svg-conv (a process of its own, its start included) and ImageMagick's SVG reader.
#include "bench/MagickFiles.h"
#include "imaging/kits/PicSave/PicSaveCore.h"
#include "tests/support/MetafileBuilder.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>

using testing_support::EmfBuilder;
using testing_support::WmfBuilder;

namespace {

// Builds an EMF and a WMF in memory from fixed seeds, then times rendering them to BMP in both
// programs. Both builders draw colours and coordinates from one running seed, so adding, removing
// or reordering a call changes everything after it in the picture. grabbo plays the bytes straight
// from memory, as does the WMF peer, while the EMF peer needs the file that main writes to disk
// first. Names share the part before the slash, so a grabbo run and its peer belong together.
uint32_t colour(uint32_t& seed)
{
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
}

// Returns 0 to max - 1, so max must be above zero. It advances the same seed as colour().
int coord(uint32_t& seed, int max)
{
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 4) % uint32_t(max));
}

// 1920 x 1080: 1250 lines (a move and a line each), 1250 polygons, 1250 texts, their pens,
// brushes and selections in between; 5000 drawing records in all.
std::vector<uint8_t> officeEmf()
{
    EmfBuilder e(0, 0, 1919, 1079, 0, 0, testing_support::frameOf(1920), testing_support::frameOf(1080));
    e.handles(8);
    uint32_t seed = 7;
    std::vector<uint8_t> font;
    // The font goes into slot 4, with weight 400. The negative height, kept as its two's
    // complement bits, asks for 16 units of character height, not cell height.
    for (uint32_t v : {4u, uint32_t(-16), 0u, 0u, 0u, 400u}) WmfBuilder::put32(font, v);
    for (int v : {0, 0, 0, 0, 0, 0, 3, 0}) font.push_back(uint8_t(v));
    const std::u16string face = u"Liberation Sans";
    // The face name field has a fixed size of 32 UTF-16 units, so the 15 letters are followed by
    // 17 zeros.
    for (size_t i = 0; i < 32; ++i) WmfBuilder::put16(font, i < face.size() ? face[i] : 0);
    e.recBytes(82, font).rec(37, {4}).rec(18, {1});
    // Each pass adds four drawing records, a move, a line, a polygon and a text, and 4 x 1250 =
    // 5000. The pen takes slot 1 and the brush slot 2.
    for (int i = 0; i < 1250; ++i) {
        e.rec(38, {1, 0, uint32_t(1 + i % 3), 0, colour(seed)}).rec(37, {1});
        // Braces evaluate from left to right, so x is drawn from the seed before y on every
        // compiler.
        e.rec(27, {uint32_t(coord(seed, 1920)), uint32_t(coord(seed, 1080))});
        e.rec(54, {uint32_t(coord(seed, 1920)), uint32_t(coord(seed, 1080))});
        e.rec(39, {2, 0, colour(seed), 0}).rec(37, {2});
        std::vector<uint8_t> poly;
        // Four zeros for the bounds, then the number of points, which must match the loop below.
        for (uint32_t v : {0u, 0u, 0u, 0u, 5u}) WmfBuilder::put32(poly, v);
        const int cx = coord(seed, 1900), cy = coord(seed, 1060);
        for (int k = 0; k < 5; ++k) {
            // A vertex may fall left of or above the picture. The cast keeps the bits of a
            // negative value: -60 is stored as 65476 and reads back as -60 in a signed 16-bit
            // field.
            WmfBuilder::put16(poly, uint16_t(cx + coord(seed, 120) - 60));
            WmfBuilder::put16(poly, uint16_t(cy + coord(seed, 120) - 60));
        }
        e.recBytes(86, poly);
        e.rec(24, {colour(seed)});
        std::vector<uint8_t> text;
        for (uint32_t v : {0u, 0u, 0u, 0u, 1u, 0u, 0u}) WmfBuilder::put32(text, v);
        const std::u16string s = u"Screenshot " + std::u16string(1, char16_t(u'A' + i % 26));
        // 76 is the offset of the string from the start of the record: 8 bytes of type and size,
        // 28 from the seven values above and 40 from these ten. A field added or removed here has
        // to change it.
        for (uint32_t v : {uint32_t(coord(seed, 1800)), uint32_t(coord(seed, 1060)), uint32_t(s.size()), 76u, 0u, 0u, 0u, 0u, 0u, 0u})
            WmfBuilder::put32(text, v);
        for (char16_t c : s) WmfBuilder::put16(text, c);
        e.recBytes(84, text);
        // Deletes the pen and the brush, so the next pass can create its own in slots 1 and 2.
        e.rec(40, {1}).rec(40, {2});
    }
    return e.bytes();
}

// Clip-art: a placeable frame of 4 x 3 inches at 1000 units an inch, MM_ANISOTROPIC, shapes of
// several brushes and pens; 100 records.
std::vector<uint8_t> clipArtWmf()
{
    WmfBuilder w;
    uint32_t seed = 11;
    // WMF stores these parameters with y before x, so {3000, 4000} is 4000 wide and 3000 high.
    w.rec(0x0103, {8}).rec(0x020B, {0, 0}).rec(0x020C, {3000, 4000});
    int records = 3;
    // Three records are already written and each pass adds six, so 16 passes reach 99 and the
    // final delete makes 100.
    for (int i = 0; records + 6 <= 100; ++i, records += 6) {
        const uint32_t c = colour(seed);
        // A WMF parameter has 16 bits, so the colour is split with the low word first: 0x123456
        // becomes 0x3456 and 0x12.
        w.rec(0x02FC, {0, int(c & 0xFFFF), int(c >> 16), 0});
        w.rec(0x02FA, {0, 10, 0, 0, 0});
        w.rec(0x012D, {0}).rec(0x012D, {1});
        const int x = coord(seed, 3600), y = coord(seed, 2600);
        // The first shape takes its box as bottom, right, top, left; the polygon takes a point
        // count and then x, y pairs.
        if (i % 2) w.rec(0x0418, {y + 400, x + 400, y, x});
        else w.rec(0x0324, {4, x, y, x + 300, y + 50, x + 350, y + 380, x - 20, y + 300});
        w.rec(0x01F0, {0});
    }
    w.rec(0x01F0, {1});
    return w.bytes(true, 0, 0, 4000, 3000, 1000);
}

bool haveTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed.
    // No display is needed this way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Magick::InitializeMagick(*argv);
    benchmark::Initialize(&argc, argv);
    static QTemporaryDir tmp;
    // Static, so the lambdas below can use the data and the paths without capturing them.
    static const std::vector<uint8_t> emf = officeEmf(), wmf = clipArtWmf();
    static const std::string emfPath = tmp.filePath(QStringLiteral("office.emf")).toStdString();
    static const std::string svgPath = tmp.filePath(QStringLiteral("office.svg")).toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the converter reads it.
    std::ofstream(emfPath, std::ios::binary).write(reinterpret_cast<const char*>(emf.data()), std::streamsize(emf.size()));
    std::printf("EMF: %zu bytes, WMF: %zu bytes\n", emf.size(), wmf.size());

    for (const auto& [name, file] : {std::pair{"emf-1920x1080-5000", &emf}, {"wmf-clipart-100", &wmf}}) {
        const std::string g = name;
        benchmark::RegisterBenchmark((g + "/grabbo").c_str(), [file](benchmark::State& st) {
            for (auto _ : st) {
                picsave::Pixels p;
                if (picsave::renderMetafile(file->data(), file->size(), p) != picsave::kOk) st.SkipWithError("not played");
                const std::vector<uint8_t> bmp = picsave::encodeBmp(p);
                benchmark::DoNotOptimize(bmp.data());
            }
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("wmf-clipart-100/magick", [](benchmark::State& st) {
        for (auto _ : st) {
            Magick::Blob in(wmf.data(), wmf.size()), out;
            Magick::Image img;
            // At 96 dots an inch the 4 x 3 inch frame measures 384 x 288 pixels.
            img.density(Magick::Geometry(96, 96));
            img.magick("WMF");
            img.read(in);
            img.magick("BMP3");
            img.write(&out);
            benchmark::DoNotOptimize(out.data());
        }
    })->Unit(benchmark::kMillisecond);
    if (haveTool("emf2svg-conv")) {
        benchmark::RegisterBenchmark("emf-1920x1080-5000/magick", [](benchmark::State& st) {
            for (auto _ : st) {
                QProcess p;
                p.start(QStringLiteral("emf2svg-conv"), {QString::fromStdString("-i"), QString::fromStdString(emfPath),
                                                         QStringLiteral("-o"), QString::fromStdString(svgPath)});
                // Waits up to two minutes. The result is also false when the process did not
                // start.
                if (!p.waitForFinished(120000) || p.exitCode() != 0) st.SkipWithError("emf2svg-conv failed");
                Magick::Image img;
                img.read(svgPath);
                Magick::Blob out;
                img.magick("BMP3");
                img.write(&out);
                benchmark::DoNotOptimize(out.data());
            }
        })->Unit(benchmark::kMillisecond);
    } else {
        std::printf("emf2svg-conv is not installed: no peer for the EMF\n");
    }
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
