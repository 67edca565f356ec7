// The thumbnail browser filling a folder of about 300 real pictures of mixed formats, beside
// Qt's QImageReader (setScaledSize to fit 100 x 100, drawn into a 340-wide canvas) and
// ImageMagick (Magick++, read with the jpeg:size hint, thumbnail to fit 100 x 100) over the same
// files. Ours is a real frmBrowse on the offscreen platform, timed from the folder change to the
// tick that stops its timer.
//
// The folder is made at bench time: the wallpapers of mate-backgrounds at their own sizes, three
// of them scaled to 12 and to 24 megapixels (JPEG, and one PNG each), screenshot-like PNG
// pictures, ImageMagick conversions of the wallpapers (reduced) to BMP, GIF, TGA, PCX, PSD, WBMP
// and ICO, and a few broken files with picture extensions.
//
// Printed: the time ratios ours / QImageReader and ours / ImageMagick over the files all three
// read, whole and per format; the longest tick and the worst lateness of a 10 ms probe timer
// during our fill, with the file of the longest tick; the canvas memory for the folder and for
// 10 000 tiny pictures. GRABBO_BENCH_VERBOSE=1 lists each entry's tick and what became of it.
#include "app/frmBrowse.h"

#include "base/modLanguage.h"
#include "bench/ScreenshotPicture.h"
#include "imaging/API.h"
#include "imaging/KitLibrary.h"
#include "platform/forms/FolderLists.h"
#include "platform/forms/MsgBox.h"
#include "tests/support/FakeDocumentHost.h"

#include <Magick++.h>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <array>
#include <map>
#include <memory>
#include <set>

namespace {

QTemporaryDir* gFolder = nullptr;
QStringList gFiles;
std::map<QString, double> gOurs, gQt, gMagick; // seconds a file, for the files each one read
double gLongestTick = 0, gWorstLateness = 0;
QString gLongestFile;
size_t gCanvasBytes = 0, gTinyCanvasBytes = 0;
int gTinyRows = 0;

QString ext(const QString& name) { return QFileInfo(name).suffix().toLower(); }

void writeMagick(Magick::Image img, const QString& path)
{
    try {
        img.write(path.toStdString());
    } catch (const Magick::Exception& e) {
        std::fprintf(stderr, "bench_browse: %s: %s\n", qPrintable(path), e.what());
    }
}

void makeFolder()
{
    const QString dir = gFolder->path();
    QStringList photos;
    QDirIterator it(QStringLiteral("/usr/share/backgrounds/mate"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) photos << it.next();
    photos.sort();
    if (photos.isEmpty()) std::fprintf(stderr, "bench_browse: no wallpapers (install mate-backgrounds)\n");
    for (const QString& p : photos) QFile::copy(p, dir + u'/' + QFileInfo(p).fileName());
    // 12 and 24 megapixels.
    int big = 0;
    for (const QString& p : photos) {
        if (!p.endsWith(QLatin1String(".jpg")) || big >= 3) continue;
        Magick::Image img(p.toStdString());
        for (auto [w, h, tag] : {std::tuple{4000, 3000, "12mp"}, std::tuple{6000, 4000, "24mp"}}) {
            Magick::Image s = img;
            s.resize(Magick::Geometry(std::to_string(w) + "x" + std::to_string(h) + "!"));
            s.quality(90);
            writeMagick(s, dir + QStringLiteral("/big%1-%2.jpg").arg(big).arg(QLatin1String(tag)));
            if (big == 0) writeMagick(s, dir + QStringLiteral("/big%1-%2.png").arg(big).arg(QLatin1String(tag)));
        }
        ++big;
    }
    // Screenshot-like pictures, as the captures save them.
    const int sizes[][2] = {{1024, 768}, {1280, 1024}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    for (int i = 0; i < 18; ++i) {
        const int w = sizes[i % 6][0], h = sizes[i % 6][1];
        const std::vector<uint32_t> px = bench_support::screenshotPicture(w, h);
        QImage img(reinterpret_cast<const uchar*>(px.data()), w, h, w * 4, QImage::Format_RGB32);
        img.copy().save(dir + QStringLiteral("/shot%1.png").arg(i, 2, 10, QLatin1Char('0')));
    }
    // Conversions of the wallpapers, reduced.
    int n = 0;
    for (const QString& p : photos) {
        Magick::Image img(p.toStdString());
        img.resize(Magick::Geometry(1024, 1024));
        const QString base = dir + QStringLiteral("/conv%1").arg(n++, 2, 10, QLatin1Char('0'));
        for (const char* e : {"bmp", "gif", "tga", "pcx", "psd"}) writeMagick(img, base + u'.' + QLatin1String(e));
        Magick::Image mono = img;
        mono.type(Magick::BilevelType);
        writeMagick(mono, QStringLiteral("wbmp:") + base + QStringLiteral(".wbmp"));
        Magick::Image icon = img;
        icon.resize(Magick::Geometry(256, 256));
        writeMagick(icon, base + QStringLiteral(".ico"));
    }
    // Broken files.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir + u'/' + name);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    put(QStringLiteral("broken-text.png"), "this is no picture");
    put(QStringLiteral("broken-empty.bmp"), QByteArray());
    put(QStringLiteral("broken-noise.psd"), QByteArray(4096, '\x5a'));
    QFile first(dir + QStringLiteral("/big0-12mp.jpg"));
    if (first.open(QIODevice::ReadOnly)) put(QStringLiteral("broken-cut.jpg"), first.read(20000));
    put(QStringLiteral("broken-head.tga"), QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\x7f\xff\x7f\x18\x20", 18));
    gFiles = QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Ours: a real browser from the folder change to the tick that stops `cikl`.
void ours(benchmark::State& st)
{
    testing_support::FakeDocumentHost host;
    API::setLoadContext(host.temp, nullptr);
    for (auto _ : st) {
        frmBrowse b(host);
        b.Show();
        QElapsedTimer probeClock;
        double worst = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probeClock.start();
        qint64 last = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = probeClock.nsecsElapsed();
            worst = std::max(worst, (now - last) / 1e9 - 0.010);
            last = now;
        });
        std::map<QString, double> perFile;
        double longest = 0;
        QString longestFile;
        b.cikl.onTimer = [&] {
            QElapsedTimer t;
            t.start();
            const int index = b.fileIndex;
            b.cikl_Timer();
            const double s = t.nsecsElapsed() / 1e9;
            const QString name = b.folderFiles.value(index);
            if (!name.isEmpty()) perFile[name] = s;
            if (qEnvironmentVariableIsSet("GRABBO_BENCH_VERBOSE")) {
                const bool tried = b.thumbCount > 0 && b.shownFiles.value(b.thumbCount - 1) == name;
                const bool drawn = tried && b.thumbRegions.at(static_cast<size_t>(b.thumbCount - 1)) != nullptr;
                std::fprintf(stderr, "%-28s %8.1f ms  %s\n", qPrintable(name), s * 1000,
                             drawn ? "thumbnail" : tried ? "not read" : "not tried");
            }
            if (s > longest) {
                longest = s;
                longestFile = name;
            }
        };
        QElapsedTimer total;
        total.start();
        b.D()->setPath(gFolder->path());
        probeClock.restart();
        probe.start(10);
        while (b.cikl.Enabled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        st.SetIterationTime(total.nsecsElapsed() / 1e9);
        probe.stop();
        gOurs.clear();
        for (int i = 0; i < b.thumbCount; ++i)
            if (b.thumbRegions.at(static_cast<size_t>(i))) gOurs[b.shownFiles.at(i)] = perFile[b.shownFiles.at(i)];
        gLongestTick = longest;
        gLongestFile = longestFile;
        gWorstLateness = worst;
        gCanvasBytes = b.pic()->stripBytes();
        b.Unload();
    }
    st.counters["files_read"] = double(gOurs.size());
}

// Qt's reader, scaled to fit 100 x 100, drawn into a 340-wide canvas of 120-pixel rows.
void qtReader(benchmark::State& st)
{
    for (auto _ : st) {
        gQt.clear();
        std::vector<QImage> rows;
        int cell = 0;
        QElapsedTimer total;
        total.start();
        for (const QString& name : gFiles) {
            QElapsedTimer t;
            t.start();
            QImageReader r(gFolder->path() + u'/' + name);
            const QSize full = r.size();
            if (full.isValid()) r.setScaledSize(full.scaled(100, 100, Qt::KeepAspectRatio));
            const QImage img = r.read();
            if (img.isNull()) continue;
            if (cell % 3 == 0) {
                rows.emplace_back(340, 120, QImage::Format_RGB32);
                rows.back().fill(Qt::lightGray);
            }
            QPainter p(&rows.back());
            p.drawImage((cell % 3) * 110, 0, img);
            p.drawText((cell % 3) * 110, 115, name);
            ++cell;
            gQt[name] = t.nsecsElapsed() / 1e9;
        }
        st.SetIterationTime(total.nsecsElapsed() / 1e9);
    }
    st.counters["files_read"] = double(gQt.size());
}

// ImageMagick: the jpeg:size hint, then a thumbnail to fit 100 x 100.
void magick(benchmark::State& st)
{
    for (auto _ : st) {
        gMagick.clear();
        QElapsedTimer total;
        total.start();
        for (const QString& name : gFiles) {
            QElapsedTimer t;
            t.start();
            try {
                Magick::Image img;
                img.quiet(true);
                img.defineValue("jpeg", "size", "100x100");
                img.read((gFolder->path() + u'/' + name).toStdString());
                if (!img.isValid() || img.columns() == 0) continue;
                img.thumbnail(Magick::Geometry(100, 100));
                gMagick[name] = t.nsecsElapsed() / 1e9;
            } catch (const Magick::Exception&) {
            }
        }
        st.SetIterationTime(total.nsecsElapsed() / 1e9);
    }
    st.counters["files_read"] = double(gMagick.size());
}

// The canvas of 10 000 tiny pictures.
void tinyCanvas(benchmark::State& st)
{
    QTemporaryDir dir;
    QImage px(2, 2, QImage::Format_RGB32);
    px.fill(Qt::red);
    for (int i = 0; i < 10000; ++i) px.save(dir.filePath(QStringLiteral("t%1.bmp").arg(i, 5, 10, QLatin1Char('0'))), "BMP");
    testing_support::FakeDocumentHost host;
    for (auto _ : st) {
        frmBrowse b(host);
        b.Show();
        QElapsedTimer total;
        total.start();
        b.D()->setPath(dir.path());
        while (b.cikl.Enabled()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        st.SetIterationTime(total.nsecsElapsed() / 1e9);
        gTinyCanvasBytes = b.pic()->stripBytes();
        gTinyRows = b.pic()->stripCount();
        b.Unload();
    }
}

void ratios()
{
    std::set<QString> formats;
    std::map<QString, std::array<double, 3>> byFormat;
    std::array<double, 3> whole{};
    int common = 0;
    for (const auto& [name, s] : gOurs) {
        if (!gQt.count(name) || !gMagick.count(name)) continue;
        ++common;
        const QString e = ext(name);
        auto& f = byFormat[e];
        f[0] += s;
        f[1] += gQt[name];
        f[2] += gMagick[name];
        whole[0] += s;
        whole[1] += gQt[name];
        whole[2] += gMagick[name];
    }
    std::printf("\nfiles: %lld in the folder; read by ours %zu, QImageReader %zu, ImageMagick %zu; by all three %d\n",
                static_cast<long long>(gFiles.size()), gOurs.size(), gQt.size(), gMagick.size(), common);
    std::printf("%-8s %12s %12s %12s %14s %14s\n", "format", "ours s", "Qt s", "Magick s", "ours/Qt", "ours/Magick");
    auto row = [](const char* what, const std::array<double, 3>& t) {
        std::printf("%-8s %12.3f %12.3f %12.3f %14.3f %14.3f\n", what, t[0], t[1], t[2], t[1] > 0 ? t[0] / t[1] : 0.0,
                    t[2] > 0 ? t[0] / t[2] : 0.0);
    };
    row("all", whole);
    for (const auto& [e, t] : byFormat) row(qPrintable(e), t);
    QImageReader longest(gFolder->path() + u'/' + gLongestFile);
    const QSize sz = longest.size();
    std::printf("\nlongest tick: %.1f ms (%s, %d x %d); worst lateness of a 10 ms probe timer: %.1f ms\n",
                gLongestTick * 1000, qPrintable(gLongestFile), sz.width(), sz.height(), gWorstLateness * 1000);
    std::printf("canvas memory: %.1f MB for the folder; %.1f MB for 10 000 tiny pictures (%d rows)\n",
                gCanvasBytes / 1048576.0, gTinyCanvasBytes / 1048576.0, gTinyRows);
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    Magick::InitializeMagick(*argv);
    kits::setKitFolder(QStringLiteral(GRABBO_PROGRAM_DIR));
    // The program folder's language file; a box nobody answers would stop the run.
    qputenv("GRABBO_HOME", QByteArray(GRABBO_PROGRAM_DIR));
    modLanguage::langFile = QStringLiteral("Russian.lng");
    modLanguage::LoadLanguage();
    int boxes = 0;
    forms::setMsgBoxHandler([&boxes](const forms::MsgBoxCall&) {
        ++boxes;
        return int(forms::vbOK);
    });
    QTemporaryDir folder;
    gFolder = &folder;
    makeFolder();
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Grabbo_browser_fill", ours)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QImageReader_thumbnails", qtReader)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Magick_thumbnails", magick)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Grabbo_browser_10000_tiny", tinyCanvas)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ratios();
    if (boxes) std::printf("message boxes shown: %d\n", boxes);
    return 0;
}
