// The whole-screen grab on a 3840 x 2160 X server of its own (with openbox): BitBlt from the
// screen's device context (XShm underneath) against XShmGetImage, a plain XGetImage,
// QScreen::grabWindow and memcpy of the same bytes; the whole road of a hotkey capture in the
// real main window, from the poll that sees Ctrl+Shift+F to the new document being shown; and
// the same as a user meets it: the real program started on the server, Ctrl+Shift+F pressed by
// another X client through XTest, which watches the screen until the document shows (freshly
// started, and after ten capture-close cycles), with the program's resident memory for 1, 2
// and 5 open documents and after closing them; and the overlays: from the command to the first
// paint on the server (the window overlay over 40 windows of 8 children each), one magnifier
// redraw per pointer move, one redraw of a 1000 x 600 frame grown by a pixel. The ratios are
// printed last.
#include "app/Main.h"
#include "base/Registry.h"
#include "base/modLanguage.h"
#include "capture/CaptureOverlay.h"
#include "capture/Captures.h"
#include "capture/Overlays.h"
#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/sound/Sound.h"
#include "platform/desktop/Instance.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/gdi.h"

#include "platform/forms/Screen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <sys/types.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/OwnXServer.h" // Xlib inside: after the Qt headers
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int W = 3840, H = 2160;

void grabbo(benchmark::State& st)
{
    HBITMAP bmp = gdi::createBitmap(W, H, 32, false);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    const HWND root = desktop::GetDesktopWindow();
    for (auto _ : st) {
        HDC scr = GetWindowDC(root);
        BitBlt(dc, 0, 0, W, H, scr, 0, 0, SRCCOPY);
        ReleaseDC(root, scr);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
    DeleteDC(dc);
    DeleteObject(bmp);
}

void xGetImage(benchmark::State& st)
{
    Display* d = XOpenDisplay(nullptr);
    for (auto _ : st) {
        XImage* img = XGetImage(d, DefaultRootWindow(d), 0, 0, W, H, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(img->data);
        XDestroyImage(img);
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
    XCloseDisplay(d);
}

// A quiet tick of the hotkey poll (no key down): the chord from the real key states of the X
// server and its rewrite, beside a bare XQueryKeymap round trip. The poll reads the keyboard
// once per 4 ms, so each tick waits that long first (not timed).
void quietPollTick(benchmark::State& st)
{
    const unsigned long before = desktop::requestsSent();
    for (auto _ : st) {
        st.PauseTiming();
        usleep(5000);
        st.ResumeTiming();
        const QString chord = capture::Captures::RewriteChord(capture::Captures::BuildChord());
        benchmark::DoNotOptimize(chord.size());
    }
    st.counters["X_requests_per_tick"] = double(desktop::requestsSent() - before) / double(st.iterations());
}

void queryKeymap(benchmark::State& st)
{
    Display* d = XOpenDisplay(nullptr);
    char keys[32];
    for (auto _ : st) {
        XQueryKeymap(d, keys);
        benchmark::DoNotOptimize(keys[0]);
    }
    XCloseDisplay(d);
}

// An XImage of w x h in shared memory on a connection.
struct ShmImage {
    Display* d;
    XShmSegmentInfo info{};
    XImage* img;
    ShmImage(Display* display, int w, int h) : d(display)
    {
        img = XShmCreateImage(d, DefaultVisual(d, DefaultScreen(d)), DefaultDepth(d, DefaultScreen(d)), ZPixmap, nullptr, &info,
                              unsigned(w), unsigned(h));
        info.shmid = shmget(IPC_PRIVATE, size_t(img->bytes_per_line) * h, IPC_CREAT | 0600);
        info.shmaddr = img->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        XShmAttach(d, &info);
        XSync(d, False);
        shmctl(info.shmid, IPC_RMID, nullptr);
    }
    ~ShmImage()
    {
        XShmDetach(d, &info);
        XSync(d, False);
        shmdt(info.shmaddr);
        img->data = nullptr;
        XDestroyImage(img);
    }
    ShmImage(const ShmImage&) = delete;
    ShmImage& operator=(const ShmImage&) = delete;
};

void xShmGetImage(benchmark::State& st)
{
    Display* d = XOpenDisplay(nullptr);
    {
        ShmImage shm(d, W, H);
        for (auto _ : st) {
            XShmGetImage(d, DefaultRootWindow(d), shm.img, 0, 0, AllPlanes);
            benchmark::DoNotOptimize(shm.img->data);
        }
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
    XCloseDisplay(d);
}

void qtGrab(benchmark::State& st)
{
    QScreen* s = QGuiApplication::primaryScreen();
    for (auto _ : st) {
        QPixmap p = s->grabWindow(0);
        benchmark::DoNotOptimize(p.cacheKey());
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

void copyLimit(benchmark::State& st)
{
    std::vector<uint8_t> a(size_t(W) * H * 4, 7), b(a.size());
    for (auto _ : st) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(int64_t(st.iterations()) * W * H * 4);
}

// The X server's own desktop, with Ctrl+Shift+F held down while `down` is set (the generic and
// the left-hand codes, as the layer reports a real key press).
class ChordSource : public desktop::CaptureSource {
public:
    explicit ChordSource(desktop::CaptureSource& real) : real_(real) {}
    bool down = false;
    HWND GetForegroundWindow() override { return real_.GetForegroundWindow(); }
    RECT GetWindowRect(HWND w) override { return real_.GetWindowRect(w); }
    RECT GetClientRect(HWND w) override { return real_.GetClientRect(w); }
    POINT ClientOrigin(HWND w) override { return real_.ClientOrigin(w); }
    bool IsMaximized(HWND w) override { return real_.IsMaximized(w); }
    desktop::PointerShot Pointer() override { return real_.Pointer(); }
    short GetAsyncKeyState(int vk) override
    {
        const bool chord = vk == 16 || vk == 160 || vk == 17 || vk == 162 || vk == 'F';
        return down && chord ? short(0x8000) : short(0);
    }
    short GetKeyState(int vk) override { return real_.GetKeyState(vk); }
    void waitUntilHidden(HWND w, int ms) override { real_.waitUntilHidden(w, ms); }
    void waitForegroundChange(HWND p, int ms) override { real_.waitForegroundChange(p, ms); }
    void SettleScreen() override { real_.SettleScreen(); }
    POINT GetCursorPos() override { return real_.GetCursorPos(); }
    void SetCursorPos(int x, int y) override { real_.SetCursorPos(x, y); }
    bool GrabKeyboard(HWND w) override { return real_.GrabKeyboard(w); }
    bool GrabPointer(HWND w) override { return real_.GrabPointer(w); }
    void ReleaseGrabs(HWND w) override { real_.ReleaseGrabs(w); }
    bool IsTopmost(HWND w) override { return real_.IsTopmost(w); }
    void RaiseWindow(HWND w) override { real_.RaiseWindow(w); }
    std::vector<RECT> Monitors() override { return real_.Monitors(); }
    unsigned long long ServerTime() override { return real_.ServerTime(); }
    int VirtualKeyOfScanCode(unsigned c) override { return real_.VirtualKeyOfScanCode(c); }
    desktop::WindowTree SnapshotWindows() override { return real_.SnapshotWindows(); }

private:
    desktop::CaptureSource& real_;
};

void chordToDocument(benchmark::State& st)
{
    QTemporaryDir home;
    qputenv("GRABBO_HOME", QFile::encodeName(home.path()));
    QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/Russian.lng"), home.filePath(QStringLiteral("Russian.lng")));
    modLanguage::langFile = QStringLiteral("Russian.lng");
    modLanguage::LoadLanguage();
    sound::setOutput(sound::Output::Silent);
    ChordSource keys(desktop::captureSource());
    desktop::setCaptureSource(&keys);
    app::optCursor = false;
    app::optMinimize = false;
    app::CaptureDelay = 0;
    {
        Main m;
        m.resize(700, 500);
        m.show();
        for (int i = 0; i < 30; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        m.DocTop() = -1;
        m.txtTime->setText(QStringLiteral("0"));
        for (auto _ : st) {
            const int before = m.DocTop();
            keys.down = true;
            m.captures->tmrKeys_Timer(); // the poll that sees the chord
            auto shown = [&] {
                const int top = m.DocTop();
                return top > before && m.docs().at(size_t(top)) && m.docs().at(size_t(top))->isVisible();
            };
            while (!shown()) QApplication::processEvents(QEventLoop::AllEvents, 1);
            st.PauseTiming();
            keys.down = false;
            m.captures->tmrKeys_Timer();
            document::frmRis* d = m.docs().at(size_t(m.DocTop()));
            d->bIsEdit = false;
            d->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            st.ResumeTiming();
        }
    }
    desktop::setCaptureSource(nullptr);
}


// ---- as a user meets it: the real program, watched from another X client -----------------

// The program in a folder of its own, with minimise off and no delay, on the benchmark's
// server; a second connection presses keys through XTest and reads the screen through XShm.
class ProgramRun {
public:
    ProgramRun()
    {
        // GRABBO_BENCH_PROGRAM names another program folder (an older build, to compare).
        const QByteArray other = qgetenv("GRABBO_BENCH_PROGRAM");
        const QString build = other.isEmpty() ? QStringLiteral(GRABBO_PROGRAM_DIR) : QString::fromLocal8Bit(other);
        for (const char* f : {"Russian.lng", "libmpng.so"})
            QFile::copy(build + u'/' + QLatin1String(f), home_.path() + u'/' + QLatin1String(f));
        QDir(home_.path()).mkpath(QStringLiteral("art"));
        for (const QString& f : QDir(build + QStringLiteral("/art")).entryList(QDir::Files))
            QFile::copy(build + QStringLiteral("/art/") + f, home_.path() + QStringLiteral("/art/") + f);
        QFile s(home_.path() + QStringLiteral("/settings.opf"));
        if (s.open(QIODevice::WriteOnly))
            s.write("Svorachivat\x95" "0\r\nRealTime\x95" "0\r\nCursor\x95" "0\r\nRestore\x95" "0\r\n\r\n");
        s.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("GRABBO_HOME"), home_.path());
        env.insert(QStringLiteral("GRABBO_REGISTRY"), store_.path() + QStringLiteral("/registry"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        qputenv("GRABBO_REGISTRY", QFile::encodeName(store_.path() + QStringLiteral("/registry")));
        proc_.setProcessEnvironment(env);
        proc_.start(build + QStringLiteral("/grabbo"), {});
        proc_.waitForStarted(10000);
        QElapsedTimer t;
        t.start();
        HWND marker = 0;
        while (t.elapsed() < 30000 && Registry::FindPrevInstance(marker) != 0) QThread::msleep(20);
        QThread::msleep(1500); // let it come to rest
    }
    ~ProgramRun()
    {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool running() const { return proc_.state() == QProcess::Running; }
    // The memory the program holds, in MB: its resident pages, with the shared-memory segments
    // it has attached counted whole (the server writes the grabs into them: their pages are in
    // memory, though the program may never have touched them itself). `segments`: how many.
    double residentMB(int* segments = nullptr) const
    {
        double rss = 0, shmTouched = 0, shm = 0;
        int n = 0;
        QFile f(QStringLiteral("/proc/%1/status").arg(proc_.processId()));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
                if (line.startsWith("RssShmem:")) shmTouched = line.mid(9).trimmed().split(' ').first().toDouble() / 1024;
            }
        QFile m(QStringLiteral("/proc/%1/maps").arg(proc_.processId()));
        if (m.open(QIODevice::ReadOnly))
            for (const QByteArray& line : m.readAll().split('\n')) {
                if (!line.contains("/SYSV")) continue;
                const QList<QByteArray> range = line.split(' ').first().split('-');
                if (range.size() != 2) continue;
                shm += double(range[1].toULongLong(nullptr, 16) - range[0].toULongLong(nullptr, 16)) / (1024 * 1024);
                ++n;
            }
        if (segments) *segments = n;
        return rss - shmTouched + shm;
    }

private:
    QTemporaryDir home_, store_;
    QProcess proc_;
};

class Watcher {
public:
    Watcher() : d_(XOpenDisplay(nullptr)), full_(std::make_unique<ShmImage>(d_, W, H)) {}
    ~Watcher()
    {
        probe_.reset();
        full_.reset();
        XCloseDisplay(d_);
    }
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    }
    // Ctrl+Shift+F pressed and held: the time of the last key's press.
    double pressChord()
    {
        for (const char* k : {"Control_L", "Shift_L"}) XTestFakeKeyEvent(d_, keycode(k), True, CurrentTime);
        XSync(d_, False);
        XTestFakeKeyEvent(d_, keycode("f"), True, CurrentTime);
        XFlush(d_);
        return now();
    }
    void releaseChord()
    {
        for (const char* k : {"f", "Shift_L", "Control_L"}) XTestFakeKeyEvent(d_, keycode(k), False, CurrentTime);
        XSync(d_, False);
    }
    // Closes the active document as a user does (Ctrl+F4).
    void closeDocument()
    {
        XTestFakeKeyEvent(d_, keycode("Control_L"), True, CurrentTime);
        XTestFakeKeyEvent(d_, keycode("F4"), True, CurrentTime);
        XTestFakeKeyEvent(d_, keycode("F4"), False, CurrentTime);
        XTestFakeKeyEvent(d_, keycode("Control_L"), False, CurrentTime);
        XSync(d_, False);
    }
    // The whole screen as it is now.
    std::vector<uint32_t> screen()
    {
        XShmGetImage(d_, DefaultRootWindow(d_), full_->img, 0, 0, AllPlanes);
        std::vector<uint32_t> out(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            std::memcpy(out.data() + size_t(y) * W, full_->img->data + size_t(y) * full_->img->bytes_per_line, size_t(W) * 4);
        return out;
    }
    // The probe: a square of the screen where a new document shows, and how it looks without one.
    void setProbe(QRect r, const std::vector<uint32_t>& without)
    {
        probeRect_ = r;
        probe_ = std::make_unique<ShmImage>(d_, r.width(), r.height());
        base_.clear();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) base_.push_back(without[size_t(y) * W + x] & 0xFFFFFF);
    }
    // The share of the probe's pixels that differ from the screen without a document.
    double changed()
    {
        XShmGetImage(d_, DefaultRootWindow(d_), probe_->img, probeRect_.x(), probeRect_.y(), AllPlanes);
        size_t diff = 0, i = 0;
        for (int y = 0; y < probeRect_.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(probe_->img->data + size_t(y) * probe_->img->bytes_per_line);
            for (int x = 0; x < probeRect_.width(); ++x, ++i) diff += (row[x] & 0xFFFFFF) != base_[i];
        }
        return double(diff) / double(base_.size());
    }
    // Waits until the probe shows a document (or none again); the time it did, or -1.
    double waitFor(bool document, double timeoutMs = 5000)
    {
        const double start = now();
        while (now() - start < timeoutMs) {
            const double c = changed();
            if (document ? c > 0.5 : c < 0.02) return now();
            usleep(300);
        }
        return -1;
    }
    double grabMs()
    {
        std::vector<double> t;
        for (int i = 0; i < 15; ++i) {
            const double a = now();
            XShmGetImage(d_, DefaultRootWindow(d_), full_->img, 0, 0, AllPlanes);
            t.push_back(now() - a);
        }
        return median(t);
    }

    static double median(std::vector<double> v)
    {
        if (v.empty()) return -1;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }

private:
    KeyCode keycode(const char* name) { return XKeysymToKeycode(d_, XStringToKeysym(name)); }
    Display* d_ = nullptr;
    std::unique_ptr<ShmImage> full_, probe_;
    QRect probeRect_;
    std::vector<uint32_t> base_;
};

// Where a new document shows: the middle of what changes on the screen when one opens.
QRect findDocumentProbe(Watcher& w, std::vector<uint32_t>& without)
{
    without = w.screen();
    w.pressChord();
    QThread::msleep(1500);
    w.releaseChord();
    const std::vector<uint32_t> with = w.screen();
    int l = W, t = H, r = -1, b = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((with[size_t(y) * W + x] & 0xFFFFFF) != (without[size_t(y) * W + x] & 0xFFFFFF)) {
                l = std::min(l, x);
                t = std::min(t, y);
                r = std::max(r, x);
                b = std::max(b, y);
            }
    w.closeDocument();
    QThread::msleep(800);
    if (r < 0) return {};
    const QPoint c((l + r) / 2, (t + b) / 2);
    return QRect(c.x() - 32, c.y() - 32, 64, 64);
}

struct Figures {
    std::vector<double> fresh, warm;
    double grab = 0, copy = 0;
    double idle = 0, docs[6] = {0}, closed = 0, later = 0;
    int segments[6] = {0};
};

// One capture as the user sees it: from the chord's last key to the document on the screen.
double oneCapture(Watcher& w)
{
    const double t0 = w.pressChord();
    const double t1 = w.waitFor(true);
    w.releaseChord();
    return t1 < 0 ? -1 : t1 - t0;
}

void closeOne(Watcher& w)
{
    w.closeDocument();
    w.waitFor(false);
    QThread::msleep(150);
}

void outsideMeasures(Figures& f, int freshRuns, int warmRuns)
{
    Watcher w;
    f.grab = w.grabMs();
    {
        std::vector<uint8_t> a(size_t(W) * H * 4, 7), b(a.size());
        std::vector<double> t;
        for (int i = 0; i < 15; ++i) {
            const double s = Watcher::now();
            std::memcpy(b.data(), a.data(), a.size());
            benchmark::ClobberMemory();
            t.push_back(Watcher::now() - s);
        }
        f.copy = Watcher::median(t);
    }
    std::vector<uint32_t> without;
    {
        ProgramRun first;
        const QRect probe = findDocumentProbe(w, without);
        if (probe.isEmpty()) {
            std::printf("no document showed: the outside measure is left out\n");
            return;
        }
        w.setProbe(probe, without);
    }
    for (int i = 0; i < freshRuns; ++i) {
        ProgramRun run;
        f.fresh.push_back(oneCapture(w));
    }
    ProgramRun run;
    f.idle = run.residentMB(&f.segments[0]);
    // Memory with 1, 2 and 5 documents open, then after closing them. The chord is held long
    // enough for the poll to see it (the probe shows a document already).
    for (int n = 1; n <= 5; ++n) {
        w.pressChord();
        QThread::msleep(150);
        w.releaseChord();
        QThread::msleep(850);
        f.docs[n] = run.residentMB(&f.segments[n]);
    }
    for (int n = 0; n < 5; ++n) closeOne(w);
    QThread::msleep(700);
    f.closed = run.residentMB();
    // Ten capture-close cycles, then the measured ones.
    for (int i = 0; i < 10; ++i) {
        oneCapture(w);
        closeOne(w);
    }
    for (int i = 0; i < warmRuns; ++i) {
        f.warm.push_back(oneCapture(w));
        closeOne(w);
    }
    QThread::msleep(42000); // past the time a second freed frame waits for reuse
    f.later = run.residentMB();
}

void printOutside(const Figures& f)
{
    auto minOf = [](const std::vector<double>& v) { return v.empty() ? -1 : *std::min_element(v.begin(), v.end()); };
    const double sum = 15.0 + f.grab + f.copy; // one poll period (the 15 ms timer floor), one grab, one copy
    std::printf("\nHotkey to document shown, seen from another X client (%d x %d, minimise off, delay 0)\n", W, H);
    std::printf("%-28s %4s %9s %11s %14s\n", "state of the heap", "n", "min ms", "median ms", "median / sum");
    for (const auto& [name, v] : {std::pair<const char*, const std::vector<double>&>{"freshly started", f.fresh},
                                  std::pair<const char*, const std::vector<double>&>{"after 10 capture-close cycles", f.warm}})
        std::printf("%-28s %4zu %9.1f %11.1f %14.2f\n", name, v.size(), minOf(v), Watcher::median(v), Watcher::median(v) / sum);
    std::printf("one poll period 15.0 ms + one XShmGetImage of the root %.1f ms + one copy of the frame %.1f ms = %.1f ms\n",
                f.grab, f.copy, sum);
    const double frameMB = double(W) * H * 4 / (1024.0 * 1024.0);
    std::printf("\nResident memory of the program (MB; a frame is %.1f MB)\n", frameMB);
    std::printf("idle %.0f (%d segment); open documents 1: %.0f, 2: %.0f, 5: %.0f (%d segments); all closed %.0f; 42 s later %.0f\n",
                f.idle, f.segments[0], f.docs[1], f.docs[2], f.docs[5], f.segments[5], f.closed, f.later);
    const double per = (f.docs[5] - f.idle) / 5;
    std::printf("added per open document: %.1f MB = %.2f frames (first %.1f MB = %.2f frames)\n", per, per / frameMB,
                f.docs[1] - f.idle, (f.docs[1] - f.idle) / frameMB);
}

// ---- the overlays ---------------------------------------------------------------------------

// One main window for the overlay benchmarks, in a program folder of its own.
Main& overlayMain()
{
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<Main> m;
    if (!m) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("GRABBO_HOME", QFile::encodeName(home->path()));
        QFile::copy(QStringLiteral(GRABBO_PROGRAM_DIR "/Russian.lng"), home->filePath(QStringLiteral("Russian.lng")));
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        sound::setOutput(sound::Output::Silent);
        app::optCursor = false;
        app::optMinimize = false;
        app::CaptureDelay = 0;
        m = std::make_unique<Main>();
        m->resize(700, 500);
        m->show();
        for (int i = 0; i < 30; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        m->DocTop() = -1;
        m->txtTime->setText(QStringLiteral("0"));
    }
    return *m;
}

// The overlay's window is exposed and what it painted has reached the server.
void waitShown(capture::CaptureOverlay& o)
{
    while (!(o.windowHandle() && o.windowHandle()->isExposed())) QApplication::processEvents(QEventLoop::AllEvents, 1);
    desktop::captureSource().SettleScreen();
}

// Its repaints of the last change are done and drawn by the server.
void waitRepainted()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    desktop::captureSource().SettleScreen();
}

capture::CaptureOverlay& openOverlay(int kind)
{
    Main& m = overlayMain();
    m.captures->command(kind);
    capture::CaptureOverlay& o = *m.overlays->of(kind);
    waitShown(o);
    return o;
}

// 40 windows of another client with 8 children each, for the window overlay's snapshot.
class ManyWindows {
public:
    ManyWindows()
    {
        d_ = XOpenDisplay(nullptr);
        const int s = DefaultScreen(d_);
        for (int i = 0; i < 40; ++i) {
            XSetWindowAttributes a{};
            a.override_redirect = True;
            a.background_pixel = 0x102030u * static_cast<unsigned>(i + 1);
            const Window top = XCreateWindow(d_, RootWindow(d_, s), 60 + (i % 8) * 440, 60 + (i / 8) * 400, 400, 360, 0,
                                             CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
            for (int k = 0; k < 8; ++k) {
                const Window c = XCreateSimpleWindow(d_, top, 10 + (k % 4) * 95, 10 + (k / 4) * 170, 90, 160, 1, 0,
                                                     0x405060u * static_cast<unsigned>(k + 1));
                XMapWindow(d_, c);
            }
            XMapWindow(d_, top);
            tops_.push_back(top);
        }
        XSync(d_, False);
    }
    ~ManyWindows()
    {
        for (Window w : tops_) XDestroyWindow(d_, w);
        XCloseDisplay(d_);
    }

private:
    Display* d_ = nullptr;
    std::vector<Window> tops_;
};

void commandToShown(benchmark::State& st, int kind)
{
    std::unique_ptr<ManyWindows> windows;
    if (kind == capture::kWindow) windows = std::make_unique<ManyWindows>();
    Main& m = overlayMain();
    for (auto _ : st) {
        m.captures->command(kind);
        capture::CaptureOverlay& o = *m.overlays->of(kind);
        waitShown(o);
        st.PauseTiming();
        o.Unload();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        st.ResumeTiming();
    }
}

void magnifierMove(benchmark::State& st)
{
    capture::CaptureOverlay& o = openOverlay(capture::kRegion);
    o.Timer1.setEnabled(false); // the ticks are run here, one a move
    int x = 1500;
    for (auto _ : st) {
        x = x == 1500 ? 1501 : 1500;
        desktop::captureSource().SetCursorPos(x, 1200);
        o.Timer1_Timer();
        waitRepainted();
    }
    o.Unload();
}

void dragGrow(benchmark::State& st)
{
    capture::CaptureOverlay& o = openOverlay(capture::kRegion);
    o.Timer1.setEnabled(false);
    auto send = [&](QEvent::Type type, int x, int y, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(x, y), QPointF(x, y), b, held, Qt::NoModifier);
        QApplication::sendEvent(&o, &e);
    };
    send(QEvent::MouseButtonPress, 1000, 800, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 2000, 1400, Qt::NoButton, Qt::LeftButton);
    waitRepainted();
    int right = 2000;
    for (auto _ : st) {
        right = right == 2000 ? 2001 : 2000; // a 1000 x 600 frame, a pixel wider and back
        send(QEvent::MouseMove, right, 1400, Qt::NoButton, Qt::LeftButton);
        waitRepainted();
    }
    send(QEvent::MouseButtonRelease, right, 1400, Qt::LeftButton, Qt::NoButton);
    o.Unload();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration) times_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::pair<const char*, const char*> pairs[] = {
            {"Grabbo_screen_BitBlt", "XShmGetImage"},
            {"Grabbo_screen_BitBlt", "memcpy"},
            {"Grabbo_screen_BitBlt", "XGetImage"},
            {"Grabbo_screen_BitBlt", "QScreen_grabWindow"},
            {"Hotkey_chord_to_document_shown", "Grabbo_screen_BitBlt"},
            {"Hotkey_chord_to_document_shown", "memcpy"},
            {"Hotkey_chord_to_document_shown", "XShmGetImage"},
            {"Hotkey_poll_tick_quiet", "XQueryKeymap"},
            {"Region_overlay_command_to_shown", "memcpy"},
            {"Region_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Window_overlay_command_to_shown", "memcpy"},
            {"Window_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Freeform_overlay_command_to_shown", "memcpy"},
            {"Freeform_overlay_command_to_shown", "Grabbo_screen_BitBlt"},
            {"Magnifier_redraw_per_move", "memcpy"},
            {"Drag_redraw_1000x600_frame", "memcpy"},
        };
        std::printf("\n%-32s %-20s %12s\n", "grabbo", "peer", "grabbo/peer");
        for (const auto& [a, b] : pairs)
            if (times_.count(a) && times_.count(b)) std::printf("%-32s %-20s %12.3f\n", a, b, times_[a] / times_[b]);
        if (times_.count("Hotkey_poll_tick_quiet"))
            std::printf("a quiet poll tick takes %.3f%% of a core at one tick per 15 ms\n",
                        100.0 * times_["Hotkey_poll_tick_quiet"] / 15000.0);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    // An X server of the benchmark's own size unless one is named.
    bench_support::OwnXServer xserver(":149", "3840x2160x24");
    forms::fixPixelScale();
    auto app = std::make_unique<QApplication>(argc, argv);
    // A window manager, as a user has one (focus, frames); the outside measure needs it.
    QProcess wm;
    if (!getenv("GRABBO_BENCH_DISPLAY")) {
        wm.start(QStringLiteral("openbox"), {});
        for (int i = 0; i < 100; ++i) {
            QProcess q;
            q.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            q.waitForFinished(2000);
            if (q.readAllStandardOutput().contains("window id")) break;
            QThread::msleep(50);
        }
    }
    desktop::installScreen();
    // The program as a user meets it, first: nothing of this process may stand in its way yet.
    Figures outside;
    const bool withOutside = !getenv("GRABBO_BENCH_NO_OUTSIDE");
    if (withOutside) outsideMeasures(outside, 8, 20);
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("Grabbo_screen_BitBlt", grabbo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("XShmGetImage", xShmGetImage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("XGetImage", xGetImage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QScreen_grabWindow", qtGrab)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("memcpy", copyLimit)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hotkey_chord_to_document_shown", chordToDocument)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Hotkey_poll_tick_quiet", quietPollTick)->Unit(benchmark::kMicrosecond)->Iterations(400);
    benchmark::RegisterBenchmark("XQueryKeymap", queryKeymap)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Region_overlay_command_to_shown", commandToShown, int(capture::kRegion))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Window_overlay_command_to_shown", commandToShown, int(capture::kWindow))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Freeform_overlay_command_to_shown", commandToShown, int(capture::kFreeReg))
        ->Unit(benchmark::kMillisecond);
    // Milliseconds like the peers: the ratios divide the times as reported.
    benchmark::RegisterBenchmark("Magnifier_redraw_per_move", magnifierMove)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Drag_redraw_1000x600_frame", dragGrow)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (withOutside) printOutside(outside);
    if (wm.state() != QProcess::NotRunning) wm.kill();
    xserver.finish();
}
