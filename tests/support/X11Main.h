#pragma once
// The real main window on an X server with a window manager, for the tests that drive it with
// xdotool: a program folder of its own (the build's Russian.lng, and its pictures when asked),
// a registry store of its own, message boxes answered by a fake, silent sound. The window is
// loaded and placed by loadMain(); at the end every document goes without its question.
// shownMain() is a window only shown, not loaded, for the tests that need no program folder.
//
// Also xdotool's clicks and keys, screenshots, and the pixels that differ between two picture
// files by ImageMagick's compare -metric AE.
#include "app/Main.h"
#include "document/frmRis.h"
#include "platform/sound/Sound.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// xdotool run with the arguments; whether it did its work.
inline bool xdo(const QStringList& args) { return runTool(QStringLiteral("xdotool"), args).ok(); }

// A click of the left button at a point of the screen.
inline bool clickAt(QPoint p)
{
    return xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()), QStringLiteral("click"),
                QStringLiteral("1")});
}

// Keys pressed as xdotool names them ("ctrl+s", "Escape").
inline bool key(const char* k) { return xdo({QStringLiteral("key"), QString::fromLatin1(k)}); }

// With GRABBO_SCREENSHOT_DIR set, the whole screen saved there under `name`.
inline void shot(const QString& name)
{
    const QByteArray dir = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QString::fromUtf8(dir) + u'/' + name});
}

// The pixels that differ between two picture files of one size (ImageMagick's compare -metric
// AE, run as `convert`); -1 when the tool fails.
inline long differingByAE(const QString& convert, const QString& a, const QString& b)
{
    const ToolRun r = runTool(convert, {a, b, QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-compare"),
                                        QStringLiteral("-format"), QStringLiteral("%[distortion]"), QStringLiteral("info:")});
    bool ok = false;
    const long n = QString::fromLocal8Bit(r.out).trimmed().toLong(&ok);
    EXPECT_TRUE(r.finished && ok) << r.why();
    return ok ? n : -1;
}

// A main window, not loaded, placed at `geometry`, shown and made the active window.
inline std::unique_ptr<Main> shownMain(const QRect& geometry)
{
    auto m = std::make_unique<Main>();
    m->move(geometry.topLeft());
    m->resize(geometry.size());
    m->show();
    m->activateWindow();
    pump(400);
    return m;
}

// Marks every document of the window unchanged, so that none asks at the end.
inline void forgetChanges(Main* m)
{
    if (m)
        for (auto& d : m->docs())
            if (d) d->bIsEdit = false;
}

class X11MainTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!m) return;
        for (auto& d : m->docs())
            if (d) {
                d->bIsEdit = false;
                d->Unload();
            }
        m.reset();
    }

    // What a run of the window needs: a display, ImageMagick's convert, xdotool and the build's
    // program folder; then silent sound and the build's Russian.lng (and its pictures, with
    // `art`, so that screenshots show the window as a user sees it) in the program folder. The
    // build folder, or empty when something is missing (the test is then skipped or failed).
    QString prepareFolder(bool art)
    {
        if (!requireDisplay()) return {};
        convert = imageMagick(QStringLiteral("convert"));
        if (convert.isEmpty() || requireTool(QStringLiteral("xdotool")).isEmpty()) return {};
        const QString build = requireBuildFolder();
        if (build.isEmpty()) return {};
        sound::setOutput(sound::Output::Silent);
        if (!home.addLanguageFile()) {
            ADD_FAILURE() << "the build's Russian.lng is needed";
            return {};
        }
        if (art && !home.addArt()) {
            ADD_FAILURE() << "the build's pictures (art/) are needed";
            return {};
        }
        return build;
    }

    // Loads the main window, places it and lets it show; whether it runs.
    bool loadMain(const QRect& geometry)
    {
        m = std::make_unique<Main>();
        m->endProgram = [] {};
        const app::LoadOutcome outcome = m->Form_Load({});
        EXPECT_EQ(outcome, app::LoadOutcome::Running);
        if (outcome != app::LoadOutcome::Running) return false;
        m->move(geometry.topLeft());
        m->resize(geometry.size());
        pump(500);
        return true;
    }

    // Brings the main window to the front with the keyboard focus, through the window manager.
    void focusMain()
    {
        m->raise();
        m->activateWindow();
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(m->winId())});
        pump(300);
    }

    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    QString convert;
    std::unique_ptr<Main> m;
};

} // namespace testing_support
