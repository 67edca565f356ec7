#pragma once
// A loaded main window in a program folder of its own (the build's Russian.lng in it), with a
// registry store of its own, message boxes and the common dialogs answered by fakes, silent
// sound and a 1024 x 768 virtual screen. The program's end is only counted. Documents are
// made from a white hand-off picture.
#include "app/Main.h"
#include "document/frmRis.h"
#include "platform/desktop/Desktop.h"
#include "platform/sound/Sound.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/TempRegistry.h"
#include "tests/support/Tools.h"

#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// A new document of the picture in the main window, made the current window of its MDI area.
inline document::frmRis* openDocument(Main& m, const QImage& img)
{
    m.tempPic().setAutoSize(true);
    m.tempPic().setPicture(img);
    m.tempPic().setAutoSize(false);
    document::frmRis* doc = document::frmRis::NewDocFromTemp(m);
    doc->Show();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget())) m.MdiArea()->setActiveSubWindow(sub);
    return doc;
}

// A new document of w x h white pixels.
inline document::frmRis* openWhiteDocument(Main& m, int w = 40, int h = 30)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return openDocument(m, img);
}

class LoadedMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A grabbo on a display must not take these starts for a second instance.
        qunsetenv("DISPLAY");
        sound::setOutput(sound::Output::Silent);
        desktop::setVirtualScreenOverride(&screen_);
        if (requireBuildFolder().isEmpty()) return;
        russian = builtLanguageFile();
        ASSERT_FALSE(russian.isEmpty()) << "the build's Russian.lng is needed";
        home.write(QStringLiteral("Russian.lng"), russian);
    }
    void TearDown() override
    {
        if (m) {
            // No question at the end of the test.
            for (auto& d : m->docs())
                if (d) d->bIsEdit = false;
            m->endProgram = [] {};
        }
        m.reset();
        desktop::setVirtualScreenOverride(nullptr);
    }

    Main& load()
    {
        m = std::make_unique<Main>();
        m->endProgram = [this] { ++ends; };
        EXPECT_EQ(m->Form_Load({}), app::LoadOutcome::Running);
        boxes.clear();
        return *m;
    }

    document::frmRis* addDocument(int w = 40, int h = 30) { return openWhiteDocument(*m, w, h); }
    static QMdiSubWindow* frameOf(document::frmRis* doc)
    {
        return doc ? qobject_cast<QMdiSubWindow*>(doc->parentWidget()) : nullptr;
    }

    QByteArray settings() const { return home.read(QStringLiteral("settings.opf")); }

    TempHome home;
    TempRegistry reg;
    FakeMsgBox boxes;
    FakeDialogs dialogs;
    QByteArray russian;
    std::unique_ptr<Main> m;
    int ends = 0;

private:
    RECT screen_{0, 0, 1024, 768};
};

} // namespace testing_support
