// The main of every test program: GoogleTest with a QApplication, so that tests of Qt objects
// run in every label (the unit label uses the offscreen platform and shows nothing).
#include "platform/forms/Screen.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    forms::fixPixelScale();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
