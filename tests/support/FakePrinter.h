#pragma once
// A printer for tests: records every call in order as text ("Orientation=2", "PaintPicture 0 0
// 640 480 CC0020", "EndDoc"), keeps the pictures drawn, and counts the jobs sent. Its
// printable area is `dotsW` x `dotsH` (portrait; landscape swaps them). With `noPrinter` every
// call raises 484; with `failAt` the named call raises 482. Installs itself for its life.
#include "platform/forms/Printer.h"
#include "platform/runtime/RuntimeError.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

class FakePrinter final : public forms::Printer {
public:
    FakePrinter() { forms::setPrinter(this); }
    ~FakePrinter() override { forms::setPrinter(nullptr); }
    FakePrinter(const FakePrinter&) = delete;
    FakePrinter& operator=(const FakePrinter&) = delete;

    QString DeviceName() override { check("DeviceName"); return QStringLiteral("Fake"); }
    int ScaleMode() override { check("ScaleMode"); return scaleMode; }
    void setScaleMode(int m) override { check("ScaleMode=" + QString::number(m)); scaleMode = m; }
    double ScaleWidth() override { check("ScaleWidth"); return orientation == 2 ? dotsH : dotsW; }
    double ScaleHeight() override { check("ScaleHeight"); return orientation == 2 ? dotsW : dotsH; }
    void NewPage() override
    {
        check("NewPage");
        if (inJob) ++pages;
    }
    int Orientation() override { check("Orientation"); return orientation; }
    void setOrientation(int o) override { check("Orientation=" + QString::number(o)); orientation = o; }
    int Copies() override { check("Copies"); return copies; }
    void setCopies(int c) override
    {
        check("Copies=" + QString::number(c));
        if (c < 1) vb::Raise(vb::errInvalidPropertyValue);
        copies = c;
    }
    int PrintQuality() override { check("PrintQuality"); return quality; }
    void setPrintQuality(int q) override { check("PrintQuality=" + QString::number(q)); quality = q; }
    int ColorMode() override { check("ColorMode"); return colorMode; }
    void setColorMode(int m) override { check("ColorMode=" + QString::number(m)); colorMode = m; }
    void PaintPicture(const QImage& picture, double x, double y, double w, double h, DWORD rop) override
    {
        check(QStringLiteral("PaintPicture %1 %2 %3 %4 %5").arg(x).arg(y).arg(w).arg(h).arg(QString::number(rop, 16).toUpper()));
        if (!inJob) {
            inJob = true;
            pages = 1;
        }
        drawn.push_back(picture);
    }
    void EndDoc() override
    {
        check("EndDoc");
        if (inJob) {
            jobs.push_back(pages);
            inJob = false;
        }
    }

    void KillDoc() override
    {
        calls << QStringLiteral("KillDoc");
        inJob = false;
    }

    QStringList calls;
    std::vector<QImage> drawn;
    std::vector<int> jobs; // the pages of each job sent
    bool inJob = false;
    int pages = 0;
    double dotsW = 4760, dotsH = 6779;
    int scaleMode = 1, orientation = 1, copies = 1, quality = -4, colorMode = 2;
    bool noPrinter = false;
    QString failAt; // a call's name ("EndDoc", "PaintPicture") that raises 482

private:
    void check(const QString& call)
    {
        calls << call;
        if (noPrinter) vb::Raise(forms::errNoPrinterInformation, QStringLiteral("Printer"));
        if (!failAt.isEmpty() && call.startsWith(failAt)) vb::Raise(forms::errPrinterError, QStringLiteral("Printer"));
    }
};

} // namespace testing_support
