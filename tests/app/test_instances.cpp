// Real grabbo processes on the X display:
// - the first runs; the second, started with a relative file name, finds it, leaves the
//   absolute path in the hand-over value, brings the first to the front and ends; the first
//   takes the value, empties it and shows the picture in a new document;
// - two starts at the same moment with no instance running: one instance, both files open in it;
// - two quick hand-overs to a running instance: the later one waits only while the earlier
//   value is pending;
// - a damaged store: the second start says why it could not hand over and opens the file
//   itself;
// - a damaged settings file: the program still starts with the language file's captions and no
//   error box, and leaves the damaged line out when it writes the file at its end.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "platform/registry/Registry.h"
#include "tests/support/Pump.h"
#include "tests/support/RunningInstance.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
// Xlib last: its macros (None, Bool) clash with the names of the headers above.
#include "tests/support/X11Props.h"
#include <X11/Xutil.h>

using testing_support::pump;
using testing_support::runningMainWindow;

namespace {

// _NET_ACTIVE_WINDOW of the root window, 0 when there is none.
unsigned long activeWindow() { return testing_support::windowProperty(0, "_NET_ACTIVE_WINDOW", XA_WINDOW); }

class GrabboProcess {
public:
    explicit GrabboProcess(const QProcessEnvironment& env) { proc.setProcessEnvironment(env); }
    ~GrabboProcess()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.terminate();
            if (!proc.waitForFinished(5000)) proc.kill();
            proc.waitForFinished(2000);
        }
    }
    QProcess proc;
};

// The bounding box of the screen's pixels of one colour (empty when there are none).
QRect pixelsOf(QRgb colour)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return {};
    const int s = DefaultScreen(d);
    const int w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    XImage* img = XGetImage(d, RootWindow(d, s), 0, 0, w, h, AllPlanes, ZPixmap);
    QRect box;
    if (img) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((XGetPixel(img, x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return box;
}

// A program folder with the build's language file, PNG kit and pictures (as an installed Grabbo
// has them), a registry store and a working folder, all of the test's own, and the
// environment that points a started grabbo at them.
struct ProgramFolder {
    QTemporaryDir home, store, work;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program = testing_support::buildProgramFolder() + QStringLiteral("/grabbo");

    bool prepare()
    {
        const QString build = testing_support::buildProgramFolder();
        if (!QFile::exists(program)) return false;
        for (const char* f : {"Russian.lng", "libmpng.so"})
            if (!QFile::copy(build + u'/' + QLatin1String(f), home.path() + u'/' + QLatin1String(f))) return false;
        if (!testing_support::copyBuildArt(home.path())) return false;
        env.insert(QStringLiteral("GRABBO_HOME"), home.path());
        env.insert(QStringLiteral("GRABBO_REGISTRY"), storeFile());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        qputenv("GRABBO_REGISTRY", QFile::encodeName(storeFile()));
        return true;
    }
    QString storeFile() const { return store.path() + QStringLiteral("/registry"); }
    QString settingsFile() const { return home.path() + QStringLiteral("/settings.opf"); }
    // A picture of one colour in the working folder; its name.
    QString picture(const QString& name, QRgb colour, QSize size = QSize(97, 61)) const
    {
        QImage pic(size, QImage::Format_RGB32);
        pic.fill(colour);
        return pic.save(work.path() + u'/' + name) ? name : QString();
    }
    // The settings file's bytes.
    QByteArray settings() const
    {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Whether the window manager manages the window (it is mapped and framed): only then does a
// close request reach it.
bool managed(GrabboProcess& g, HWND window)
{
    const auto ws = testing_support::clientWindowsOf(g.proc.processId());
    return std::find(ws.begin(), ws.end(), static_cast<unsigned long>(window)) != ws.end();
}

// Ends a grabbo as its user does, by the close button of its main window, and waits for it.
bool closeAsTheUserDoes(GrabboProcess& g, HWND mainWindow)
{
    if (g.proc.state() == QProcess::NotRunning) return false;
    if (!testing_support::pumpUntil([&] { return managed(g, mainWindow); }, 20000)) return false;
    testing_support::askToClose(mainWindow);
    return g.proc.waitForFinished(20000) && g.proc.exitStatus() == QProcess::NormalExit;
}

} // namespace

TEST(GrabboInstances, ASecondStartHandsItsFileToTheFirstAndEnds)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    ProgramFolder f;
    ASSERT_TRUE(f.prepare()) << f.program.toStdString();

    HWND none = 0;
    ASSERT_EQ(Registry::FindPrevInstance(none), -1) << "another instance runs on this display";

    GrabboProcess first(f.env);
    first.proc.start(f.program, {});
    ASSERT_TRUE(first.proc.waitForStarted(10000));
    const HWND firstMain = runningMainWindow(20000);
    ASSERT_NE(firstMain, 0u) << "the first instance shows its marker";
    // The first never found itself: it runs on.
    pump(300);
    EXPECT_EQ(first.proc.state(), QProcess::Running);

    // Another window takes the front.
    QMainWindow other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    // The window manager gives a new window the focus as it maps it, before this process has
    // seen the map: Qt asks for the activation it was told of only then, and such a late request
    // would take the front back from the first instance after the hand-over. So the wait is
    // for both sides: the window manager's active window and Qt's own.
    EXPECT_TRUE(testing_support::pumpUntil(
        [&] { return activeWindow() == other.winId() && other.isActiveWindow(); }, 5000));
    ASSERT_EQ(activeWindow(), other.winId());

    // A picture of a colour nothing else on the screen has.
    const QRgb colour = qRgb(0x3C, 0x7A, 0x19);
    const QSize size(97, 61);
    ASSERT_EQ(f.picture(QStringLiteral("second.png"), colour, size), QStringLiteral("second.png"));
    ASSERT_TRUE(pixelsOf(colour).isEmpty());
    GrabboProcess second(f.env);
    second.proc.setWorkingDirectory(f.work.path());
    second.proc.start(f.program, {QStringLiteral("second.png")});
    ASSERT_TRUE(second.proc.waitForFinished(15000)) << "the second start ends at once";
    EXPECT_EQ(second.proc.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.proc.exitCode(), 0);

    // The first takes the value and shows the picture: a document of its size, within 2 s of
    // the second's end.
    QElapsedTimer shown;
    shown.start();
    QRect box;
    while (shown.elapsed() < 2000 && (box = pixelsOf(colour)).size() != size) pump(10);
    const qint64 ms = shown.elapsed();
    EXPECT_EQ(box.size(), size) << "the picture shows in the first instance";
    std::printf("the handed-over picture showed %lld ms after the second start ended\n", static_cast<long long>(ms));
    EXPECT_EQ(Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue),
              QString())
        << "the value reads empty again";
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000 && activeWindow() != firstMain) pump(20);
    EXPECT_EQ(activeWindow(), firstMain) << "the first instance came to the front";
    EXPECT_EQ(first.proc.state(), QProcess::Running);
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromUtf8(shots) + QStringLiteral("/handover.png")});
    qunsetenv("GRABBO_REGISTRY");
}

// Both starts race through their start-up at the same moment: the look for a running
// instance and the marker are one step, so one of them always finds the other, hands its file
// over and ends. Each trial ends the instance as the user does; its recent files then name
// both pictures.
TEST(GrabboInstances, TwoStartsAtOnceGiveOneInstanceWithBothFiles)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    HWND none = 0;
    ASSERT_EQ(Registry::FindPrevInstance(none), -1) << "another instance runs on this display";
    const int trials = 20;
    int held = 0;
    for (int trial = 0; trial < trials; ++trial) {
        ProgramFolder f;
        ASSERT_TRUE(f.prepare()) << f.program.toStdString();
        const QString a = f.picture(QStringLiteral("a.png"), qRgb(0x21, 0x43, 0x65));
        const QString b = f.picture(QStringLiteral("b.png"), qRgb(0x65, 0x43, 0x21));
        GrabboProcess one(f.env), two(f.env);
        one.proc.setWorkingDirectory(f.work.path());
        two.proc.setWorkingDirectory(f.work.path());
        one.proc.start(f.program, {a});
        two.proc.start(f.program, {b});
        ASSERT_TRUE(one.proc.waitForStarted(10000) && two.proc.waitForStarted(10000));
        auto ended = [](GrabboProcess& g) { return g.proc.state() == QProcess::NotRunning; };
        const bool oneEnded = testing_support::pumpUntil([&] { return ended(one) || ended(two); }, 40000);
        EXPECT_TRUE(oneEnded) << "trial " << trial << ": neither start ended: two instances run";
        // The one that stays: it must still run a while later, and the other must not.
        testing_support::pump(500);
        GrabboProcess& gone = ended(one) ? one : two;
        GrabboProcess& stays = ended(one) ? two : one;
        const bool oneInstance = oneEnded && ended(gone) && !ended(stays);
        EXPECT_TRUE(oneInstance) << "trial " << trial;
        EXPECT_EQ(gone.proc.exitCode(), 0) << "trial " << trial;
        const HWND main = runningMainWindow(20000);
        ASSERT_NE(main, 0u) << "trial " << trial << ": the instance shows its marker";
        // The handed-over value is taken within the instance's 100 ms tick.
        EXPECT_TRUE(testing_support::pumpUntil(
            [] {
                return Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey,
                                           Registry::kHandOverValue)
                    .isEmpty();
            },
            5000))
            << "trial " << trial << ": the hand-over stays in the store";
        testing_support::pump(300);
        ASSERT_TRUE(closeAsTheUserDoes(stays, main)) << "trial " << trial;
        const QByteArray settings = f.settings();
        const bool both = settings.contains(QFile::encodeName(f.work.path() + QStringLiteral("/a.png"))) &&
                          settings.contains(QFile::encodeName(f.work.path() + QStringLiteral("/b.png")));
        EXPECT_TRUE(both) << "trial " << trial << ": both pictures were opened\n" << settings.toStdString();
        if (oneInstance && both) ++held;
    }
    std::printf("two starts at once: %d of %d trials gave one instance with both files\n", held, trials);
    qunsetenv("GRABBO_REGISTRY");
}

// Two quick hand-overs to a running instance: the later start waits only while the earlier
// value is still in the store (the instance takes it within its 100 ms tick), never its whole
// 20 s; both pictures open.
TEST(GrabboInstances, TwoQuickHandOversWaitOnlyForTheValueBefore)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    ProgramFolder f;
    ASSERT_TRUE(f.prepare()) << f.program.toStdString();
    GrabboProcess first(f.env);
    first.proc.start(f.program, {});
    const HWND main = runningMainWindow(20000);
    ASSERT_NE(main, 0u) << "the first instance shows its marker";
    const QString x = f.picture(QStringLiteral("x.png"), qRgb(0x18, 0x9A, 0x5C));
    const QString y = f.picture(QStringLiteral("y.png"), qRgb(0x9A, 0x18, 0x5C));
    GrabboProcess b(f.env), c(f.env);
    b.proc.setWorkingDirectory(f.work.path());
    c.proc.setWorkingDirectory(f.work.path());
    QElapsedTimer t;
    t.start();
    b.proc.start(f.program, {x});
    c.proc.start(f.program, {y});
    qint64 bMs = -1, cMs = -1;
    testing_support::pumpUntil(
        [&] {
            if (bMs < 0 && b.proc.state() == QProcess::NotRunning) bMs = t.elapsed();
            if (cMs < 0 && c.proc.state() == QProcess::NotRunning) cMs = t.elapsed();
            return bMs >= 0 && cMs >= 0;
        },
        30000);
    ASSERT_GE(bMs, 0) << "the first hand-over ends";
    ASSERT_GE(cMs, 0) << "the second hand-over ends";
    std::printf("two quick hand-overs ended after %lld and %lld ms\n", static_cast<long long>(bMs),
                static_cast<long long>(cMs));
    EXPECT_LT(std::max(bMs, cMs), 10000) << "a start waited for a value that had been taken";
    EXPECT_EQ(b.proc.exitCode(), 0);
    EXPECT_EQ(c.proc.exitCode(), 0);
    EXPECT_TRUE(testing_support::pumpUntil(
        [] {
            return Registry::RegGetStr(Registry::HKEY_CURRENT_USER, Registry::kHandOverKey, Registry::kHandOverValue)
                .isEmpty();
        },
        5000));
    testing_support::pump(300);
    ASSERT_TRUE(closeAsTheUserDoes(first, main));
    const QByteArray settings = f.settings();
    EXPECT_TRUE(settings.contains(QFile::encodeName(f.work.path() + QStringLiteral("/x.png")))) << settings.toStdString();
    EXPECT_TRUE(settings.contains(QFile::encodeName(f.work.path() + QStringLiteral("/y.png")))) << settings.toStdString();
    qunsetenv("GRABBO_REGISTRY");
}

// A store that cannot be read as one is never overwritten, so a hand-over cannot be written:
// the second start says so in a box of its own and, once it is answered, shows the picture
// itself; the store stays byte for byte.
TEST(GrabboInstances, ADamagedStoreMakesTheSecondStartSaySoAndOpenTheFileItself)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    ProgramFolder f;
    ASSERT_TRUE(f.prepare()) << f.program.toStdString();
    GrabboProcess first(f.env);
    first.proc.start(f.program, {});
    ASSERT_NE(runningMainWindow(20000), 0u) << "the first instance shows its marker";
    const QByteArray damaged = "Grabbo registry 1\nkey\tHKEY_NOWHERE\n\x01\x02 not a store\n";
    // The first instance still writes its start values (the file types' verbs, the plug-in
    // type) after its marker shows. The damage is written under the store's own lock, so no
    // change of the first instance that read the intact store can be renamed over it.
    bool written = false;
    registry::transact([&](registry::Editor&) {
        QFile store(f.storeFile());
        written = store.open(QIODevice::WriteOnly | QIODevice::Truncate) && store.write(damaged) == damaged.size();
        return false;
    });
    ASSERT_TRUE(written);
    const QRgb colour = qRgb(0x5A, 0x2D, 0x77);
    const QSize size(83, 57);
    const QString z = f.picture(QStringLiteral("z.png"), colour, size);
    ASSERT_TRUE(pixelsOf(colour).isEmpty());
    GrabboProcess second(f.env);
    second.proc.setWorkingDirectory(f.work.path());
    second.proc.start(f.program, {z});
    ASSERT_TRUE(second.proc.waitForStarted(10000));
    const long long pid = second.proc.processId();
    // Its first window is the box (its main window shows after it).
    unsigned long box = 0;
    testing_support::pumpUntil(
        [&] {
            for (unsigned long w : testing_support::clientWindowsOf(pid))
                if (testing_support::windowText(w, "_NET_WM_NAME") == u"Grabbo!") box = w;
            return box != 0 || second.proc.state() == QProcess::NotRunning;
        },
        20000);
    ASSERT_NE(box, 0u) << "the second start says why it keeps the file (it ended: "
                       << (second.proc.state() == QProcess::NotRunning) << ")";
    EXPECT_EQ(pixelsOf(colour), QRect()) << "nothing opened before the box is answered";
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromUtf8(shots) + QStringLiteral("/damaged-store-box.png")});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                  QString::number(box), QStringLiteral("key"), QStringLiteral("Return")});
    QRect shown;
    testing_support::pumpUntil([&] { return (shown = pixelsOf(colour)).size() == size; }, 20000);
    EXPECT_EQ(shown.size(), size) << "the second start shows the picture itself";
    EXPECT_EQ(second.proc.state(), QProcess::Running);
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                     QString::fromUtf8(shots) + QStringLiteral("/damaged-store-open.png")});
    QFile store(f.storeFile());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), damaged) << "the damaged store is left as it was";
    qunsetenv("GRABBO_REGISTRY");
}

// A settings file with damaged lines (no separator: a cut file, a UTF-8 copy, a line of NUL
// bytes) still gives the captions of the language file, without the language error box: the
// menu bar, as ImageMagick takes it from the screen, is that of a start on an intact file. The
// settings written at the end leave the damaged lines out.
TEST(GrabboInstances, ADamagedSettingsFileStillStartsWithTheRussianCaptions)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    const QString import = testing_support::imageMagick(QStringLiteral("import"));
    const QString compare = testing_support::imageMagick(QStringLiteral("compare"));
    if (import.isEmpty() || compare.isEmpty()) return;
    QTemporaryDir shots;
    // Starts the program on the settings file, takes the left of its menu bar into `strip`,
    // ends it as the user does; the settings file it left.
    auto run = [&](const char* name, const QByteArray& bytes, const QString& strip) -> QByteArray {
        ProgramFolder f;
        if (!f.prepare()) {
            ADD_FAILURE() << f.program.toStdString();
            return {};
        }
        {
            QFile s(f.settingsFile());
            if (!s.open(QIODevice::WriteOnly) || s.write(bytes) != bytes.size()) ADD_FAILURE() << name;
        }
        GrabboProcess g(f.env);
        g.proc.start(f.program, {});
        if (!g.proc.waitForStarted(10000)) {
            ADD_FAILURE() << name << ": no start";
            return {};
        }
        // The language error box would stop the start before the marker is made.
        const HWND main = runningMainWindow(20000);
        for (unsigned long w : testing_support::clientWindowsOf(g.proc.processId()))
            EXPECT_NE(testing_support::windowText(w, "_NET_WM_NAME"), u"Error! - Ошибка!") << name;
        if (!main) {
            ADD_FAILURE() << name << ": the program did not come up";
            return {};
        }
        // The marker comes before the captions: they are looked at once the window shows.
        testing_support::pumpUntil([&] { return managed(g, main); }, 20000);
        testing_support::pump(700);
        EXPECT_EQ(testing_support::windowText(main, "_NET_WM_NAME"), u"Grabbo!") << name << ": the caption";
        const testing_support::ToolRun shot = testing_support::runTool(
            import, {QStringLiteral("-window"), QString::number(main), QStringLiteral("-crop"),
                     QStringLiteral("420x20+0+0"), QStringLiteral("+repage"), strip});
        EXPECT_TRUE(shot.ok()) << name << ": " << shot.why();
        EXPECT_TRUE(closeAsTheUserDoes(g, main)) << name;
        return f.settings();
    };
    const QString intact = shots.filePath(QStringLiteral("intact.png"));
    run("an intact file", "language file\x95Russian.lng\r\nwidth\x95" "9000\r\n\r\n", intact);
    ASSERT_TRUE(QFile::exists(intact));

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a stray line before the language line", "stray line\r\nlanguage file\x95Russian.lng\r\n\r\n"},
        {"the language line cut, no closing empty line", "width\x95" "9000\r\nlanguage fi"},
        {"a UTF-8 copy", "language file\xe2\x80\xa2Russian.lng\r\nwidth\xe2\x80\xa2" "9000\r\n\r\n"},
        {"a line of NUL bytes", QByteArray("width\x95" "9000\r\n\0\0\0\0\r\nlanguage file\x95Russian.lng\r\n\r\n", 47)},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString strip = shots.filePath(QStringLiteral("case%1.png").arg(++n));
        const QByteArray after = run(c.name, c.bytes, strip);
        const testing_support::ToolRun diff =
            testing_support::runTool(compare, {QStringLiteral("-metric"), QStringLiteral("AE"), intact, strip,
                                               QStringLiteral("null:")});
        EXPECT_TRUE(diff.ok()) << c.name << ": the menu bar differs from an intact start's: " << diff.why();
        const QByteArray keep = qgetenv("GRABBO_SCREENSHOT_DIR");
        if (!keep.isEmpty()) QFile::copy(strip, QString::fromUtf8(keep) + QStringLiteral("/damaged-settings-%1.png").arg(n));
        for (const QByteArray& l : after.split('\n'))
            EXPECT_TRUE(l.isEmpty() || l == "\r" || l.contains('\x95')) << c.name << ": " << l.toStdString();
        EXPECT_TRUE(after.endsWith("\r\n\r\n")) << c.name;
        EXPECT_TRUE(after.contains("width\x95")) << c.name;
    }
    qunsetenv("GRABBO_REGISTRY");
}
