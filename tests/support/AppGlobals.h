#pragma once
// The main window's shared state (the app:: options and lists, strTmp, the drag's start) as a
// fresh program has it, at the start of every test of a program that includes this header:
// a test that loads a main window changes them (RecentFiles and RecentCount from the settings
// file, the options, CaptureDelay), and the next test must not start from that.
#include "app/Main.h"
#include "base/Globals.h"
#include "document/frmRis.h"

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <vector>

namespace testing_support {

class AppGlobals {
public:
    static AppGlobals now()
    {
        AppGlobals g;
        g.optMinimize = app::optMinimize;
        g.optPsdMsg = app::optPsdMsg;
        g.optRestore = app::optRestore;
        g.optCursor = app::optCursor;
        g.optMilSec = app::optMilSec;
        g.optAssociations = app::optAssociations;
        g.CaptureDelay = app::CaptureDelay;
        g.StampFile = app::StampFile;
        g.RecentCount = app::RecentCount;
        g.RecentFiles = app::RecentFiles;
        g.PanelsVisible = {app::PanelsVisible[0], app::PanelsVisible[1]};
        g.ColorUnderMouse = app::ColorUnderMouse;
        g.strTmp = ::strTmp;
        g.lastX = document::lastX;
        g.lastY = document::lastY;
        return g;
    }
    void restore() const
    {
        app::optMinimize = optMinimize;
        app::optPsdMsg = optPsdMsg;
        app::optRestore = optRestore;
        app::optCursor = optCursor;
        app::optMilSec = optMilSec;
        app::optAssociations = optAssociations;
        app::CaptureDelay = CaptureDelay;
        app::StampFile = StampFile;
        app::RecentCount = RecentCount;
        app::RecentFiles = RecentFiles;
        app::PanelsVisible[0] = PanelsVisible[0];
        app::PanelsVisible[1] = PanelsVisible[1];
        app::ColorUnderMouse = ColorUnderMouse;
        ::strTmp = strTmp;
        document::lastX = lastX;
        document::lastY = lastY;
    }

private:
    bool optMinimize = false, optPsdMsg = false, optRestore = false, optCursor = false;
    vb::Long optMilSec = 0, optAssociations = 0, CaptureDelay = 0;
    QString StampFile;
    vb::Integer RecentCount = 0;
    std::vector<QString> RecentFiles;
    std::array<bool, 2> PanelsVisible{};
    vb::Long ColorUnderMouse = 0;
    QString strTmp;
    vb::Long lastX = 0, lastY = 0;
};

// Takes the state when the program starts (after every static initialiser, before any test)
// and puts it back before each test.
class FreshAppGlobals : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { fresh_ = AppGlobals::now(); }
    void OnTestStart(const ::testing::TestInfo&) override { fresh_.restore(); }
    AppGlobals fresh_;
};

inline const bool kFreshAppGlobalsListening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new FreshAppGlobals), true);

} // namespace testing_support
