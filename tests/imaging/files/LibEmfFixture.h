#pragma once
// EMF fixtures drawn with libEMF, a writer independent of ours. libEMF exports drawing
// functions under the same names as the drawing layer's, so it lives in a program of its own
// (LibEmfFixture.cpp) that the tests run.
#include <QProcess>
#include <QString>

namespace files_test {

// 100 x 80 pixels at 96 dots per inch (libEMF's reference device turns that into 85 x 68 of
// its pixels): a red rectangle (10,10)-(50,40) and a blue one (60,20)-(90,70), no outline.
inline bool writeLibEmfRectangles(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral(GRABBO_LIBEMF_FIXTURE), {path});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace files_test
