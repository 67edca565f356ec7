// The language switch of the real program on an X display: F3, the languages page, another
// language file, Yes, all through xdotool; the old process ends, one new grabbo comes up with
// the other file's captions and stays (it did not take the old one for a running instance),
// and one instance marker is on the display.
#include "base/Registry.h"
#include "platform/desktop/Instance.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>
// Xlib last: its macros (None, Bool) clash with the names of the headers above.
#include "tests/support/X11Props.h"

namespace {

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// The first window whose name is exactly `name`, 0 when none comes within `ms`.
unsigned long waitForWindow(const QString& name, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                            QLatin1Char('^') + QRegularExpression::escape(name) + QLatin1Char('$')});
        p.waitForFinished(5000);
        const QList<QByteArray> ids = p.readAllStandardOutput().split('\n');
        for (const QByteArray& id : ids)
            if (!id.trimmed().isEmpty()) return id.trimmed().toULong();
        QThread::msleep(100);
    }
    return 0;
}

// Every instance marker on the display, with the window it lies in.
std::vector<HWND> markers()
{
    std::vector<HWND> found;
    const QString cls = QString::fromLatin1(desktop::kMarkerClass);
    for (HWND w = desktop::GetWindow(desktop::GetDesktopWindow(), desktop::GW_CHILD); w;
         w = desktop::GetWindow(w, desktop::GW_HWNDNEXT))
        for (HWND c = desktop::FindWindowEx(w, 0, cls); c; c = desktop::FindWindowEx(w, c, cls))
            if (desktop::GetWindowText(c, 100).startsWith(Registry::kMarkerText)) found.push_back(c);
    return found;
}

// Whether the process runs (a zombie that nobody reaps has ended).
bool alive(long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close > 0 && close + 2 < s.size() && s[close + 2] != 'Z';
}

long windowPid(HWND w) { return static_cast<long>(testing_support::windowProperty(w, "_NET_WM_PID", XA_CARDINAL)); }

// The language file with another name and another main window caption (global text 1).
QByteArray otherLanguage(const QByteArray& russian)
{
    QList<QByteArray> lines = russian.split('\n');
    lines[0] = "Language:Other\r";
    lines[8] = "Grabbo Other\r";
    return lines.join('\n');
}

} // namespace

TEST(LanguageSwitch, TheProgramStartsAgainInTheOtherLanguage)
{
    ASSERT_TRUE(desktop::hasDisplay()) << "needs an X display";
    const QString program = testing_support::buildProgramFolder() + QStringLiteral("/grabbo");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    HWND none = 0;
    ASSERT_EQ(Registry::FindPrevInstance(none), -1) << "another instance runs on this display";

    QTemporaryDir home, store;
    QFile lng(testing_support::buildProgramFolder() + QStringLiteral("/Russian.lng"));
    ASSERT_TRUE(lng.open(QIODevice::ReadOnly));
    const QByteArray russian = lng.readAll();
    QFile other(home.filePath(QStringLiteral("other.lng")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(otherLanguage(russian));
    other.close();
    ASSERT_TRUE(lng.copy(home.filePath(QStringLiteral("Russian.lng"))));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRABBO_HOME"), home.path());
    env.insert(QStringLiteral("GRABBO_REGISTRY"), store.path() + QStringLiteral("/registry"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess first;
    first.setProcessEnvironment(env);
    // The restarted program inherits the old one's output: not a pipe that closes when the
    // old process ends (its next line would end the new process with SIGPIPE).
    first.setStandardOutputFile(home.filePath(QStringLiteral("out.log")));
    first.setStandardErrorFile(home.filePath(QStringLiteral("err.log")));
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    long newPid = 0;
    struct Cleanup {
        QProcess& first;
        long& pid;
        ~Cleanup()
        {
            if (first.state() != QProcess::NotRunning) {
                first.kill();
                first.waitForFinished(3000);
            }
            if (pid > 0 && alive(pid)) ::kill(static_cast<pid_t>(pid), SIGTERM);
        }
    } cleanup{first, newPid};

    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && markers().empty()) QThread::msleep(50);
    ASSERT_EQ(markers().size(), 1u) << "the first instance shows its marker";
    const HWND oldMain = desktop::GetParentWindow(markers()[0]);
    EXPECT_EQ(desktop::GetWindowText(oldMain, 100), QStringLiteral("Grabbo!"));

    // F3, the languages page, the other file, Yes.
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(oldMain)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("F3")}));
    const unsigned long options = waitForWindow(QStringLiteral("Настройки"), 10000);
    ASSERT_NE(options, 0u) << "F3 opens the options window";
    QThread::msleep(300);
    auto click = [&](int x, int y) {
        return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(options),
                        QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    };
    ASSERT_TRUE(click(71, 231));  // the languages page button
    QThread::msleep(300);
    ASSERT_TRUE(click(160, 28));  // the first entry of the list: other.lng
    QThread::msleep(300);
    ASSERT_TRUE(click(198, 218)); // "Установить текущим"
    const unsigned long question = waitForWindow(QStringLiteral("Смена языка"), 10000);
    ASSERT_NE(question, 0u) << "the switch asks first";
    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(question)}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

    ASSERT_TRUE(first.waitForFinished(15000)) << "the old process ends";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    t.restart();
    HWND newMain = 0;
    while (t.elapsed() < 15000) {
        const auto found = markers();
        if (found.size() == 1 && desktop::GetWindowText(desktop::GetParentWindow(found[0]), 100) ==
                                     QStringLiteral("Grabbo Other")) {
            newMain = desktop::GetParentWindow(found[0]);
            break;
        }
        QThread::msleep(100);
    }
    ASSERT_NE(newMain, 0u) << "one new grabbo with the other file's caption";
    newPid = windowPid(newMain);
    ASSERT_GT(newPid, 0);
    EXPECT_NE(newPid, static_cast<long>(first.processId()));
    // It stays: it did not hand over to the old process and end.
    QThread::msleep(1500);
    EXPECT_TRUE(alive(newPid)) << "the new process runs on";
    EXPECT_EQ(markers().size(), 1u);
    EXPECT_EQ(desktop::GetWindowText(newMain, 100), QStringLiteral("Grabbo Other"));

    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                      QString::fromUtf8(shots) + QStringLiteral("/language-restart.png")});
    // The new instance is ended by its process id.
    ::kill(static_cast<pid_t>(newPid), SIGTERM);
    t.restart();
    while (t.elapsed() < 5000 && alive(newPid)) QThread::msleep(50);
    EXPECT_FALSE(alive(newPid));
    newPid = 0;
}
