/*
 * Draws pictures on a print device through QPrinter and QPainter, with settings that outlast the
 * single job. The QPrinter is created when something first needs it, and the QPainter when a
 * picture is first drawn, so the existence of painter_ is what marks a job as under way. EndDoc,
 * KillDoc and fail drop both, and the next use looks for a device again. printer() hands out this
 * one shared object unless setPrinter has put another in its place.
 */
#include "platform/forms/Printer.h"

#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <memory>

namespace forms {

namespace {

const QString kSource = QStringLiteral("Printer");

[[noreturn]] void raise(int number) { vb::Raise(number, kSource); }

// The folder of GRABBO_PRINTER=pdf:<folder>, or empty for the system's default printer.
QString pdfFolder()
{
    // pdf:/tmp/out gives /tmp/out. A bare pdf: gives an empty folder and so also means the default
    // printer.
    const QString v = qEnvironmentVariable("GRABBO_PRINTER");
    if (!v.startsWith(QLatin1String("pdf:"))) return QString();
    return v.mid(4);
}

// print-N.pdf with N one past the highest there (1 in an empty folder).
QString nextPdfFile(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^print-([0-9]+)\\.pdf$"));
    // Numbers are compared as integers, so print-10.pdf counts above print-9.pdf and the next is
    // 11. Gaps are not filled, and a folder that does not exist yet lists nothing and gives 1.
    int highest = 0;
    for (const QString& f : QDir(folder).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(f);
        if (m.hasMatch()) highest = std::max(highest, m.captured(1).toInt());
    }
    return QDir(folder).filePath(QStringLiteral("print-%1.pdf").arg(highest + 1));
}

class DevicePrinter final : public Printer {
public:
    ~DevicePrinter() override
    {
        // The painter must end while its device still exists. The member order supports this:
        // painter_ is declared after dev_ and is therefore destroyed before it.
        if (painter_) painter_->end();
    }

    QString DeviceName() override
    {
        // Called first because it sets pdf_ as well as dev_.
        device();
        return pdf_.isEmpty() ? dev_->printerName() : QStringLiteral("PDF");
    }
    int ScaleMode() override { return scaleMode_; }
    void setScaleMode(int mode) override
    {
        if (mode != 1 && mode != 3) vb::Raise(vb::errInvalidPropertyValue, kSource);
        device(); // no printer: no information
        scaleMode_ = mode;
    }
    // The argument is evaluated before the call, so printable() has created dev_ by the time
    // toScale reads its resolution.
    double ScaleWidth() override { return toScale(printable().width()); }
    double ScaleHeight() override { return toScale(printable().height()); }

    void NewPage() override
    {
        if (!painter_) return; // the job begins with its first drawing
        if (!dev_->newPage()) fail();
    }
    int Orientation() override { return orientation_; }
    void setOrientation(int o) override
    {
        if (o != vbPRORPortrait && o != vbPRORLandscape) vb::Raise(vb::errInvalidPropertyValue, kSource);
        orientation_ = o;
        // Without a device the value is just stored; device() applies it on creation.
        if (dev_) dev_->setPageOrientation(layoutOrientation()); // mid-job: from the next page on
    }
    int Copies() override { return copies_; }
    void setCopies(int c) override
    {
        if (c < 1) vb::Raise(vb::errInvalidPropertyValue, kSource);
        // Kept here until beginJob copies it to the device, so a change during a job counts from
        // the next one. The colour mode works the same way.
        copies_ = c;
    }
    int PrintQuality() override { return quality_; }
    void setPrintQuality(int q) override { quality_ = q; }
    int ColorMode() override { return colorMode_; }
    void setColorMode(int m) override
    {
        if (m != vbPRCMMonochrome && m != vbPRCMColor) vb::Raise(vb::errInvalidPropertyValue, kSource);
        colorMode_ = m;
    }

    void PaintPicture(const QImage& picture, double x, double y, double w, double h, DWORD rop) override
    {
        // Checked before beginJob, so a refused operation starts no job.
        if (rop != SRCCOPY) vb::Raise(vb::errInvalidCall, kSource);
        if (!painter_) beginJob();
        // Dots per scale unit. In twips at 1200 dots per inch this is 1200 / 1440, so 1440 twips,
        // one inch, become 1200 dots.
        const double k = scaleMode_ == 3 ? 1.0 : dev_->resolution() / 1440.0;
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        // A screenshot is printed as it is: the PDF the job becomes keeps the picture without
        // a lossy encoding.
        painter_->setRenderHint(QPainter::LosslessImageRendering, true);
        // Source mode replaces what lies beneath instead of blending with it, as a plain copy
        // does. It is set just for engines that report support for it.
        if (painter_->paintEngine() && painter_->paintEngine()->hasFeature(QPaintEngine::PorterDuff))
            painter_->setCompositionMode(QPainter::CompositionMode_Source);
        painter_->drawImage(QRectF(x * k, y * k, w * k, h * k), picture);
    }

    void EndDoc() override
    {
        if (!painter_) return;
        const bool ok = painter_->end();
        painter_.reset();
        // The state has to be read after end(), which finishes the job, and before dev_ is
        // released. The result is kept so that the error is raised with the object already reset
        // for the next job.
        const bool failed = !ok || dev_->printerState() == QPrinter::Error || dev_->printerState() == QPrinter::Aborted;
        dev_.reset(); // the next job asks for the default printer afresh
        if (failed) raise(errPrinterError);
    }

    void KillDoc() override
    {
        if (!painter_) return;
        // Abort comes before end(), since ending the painter first would complete the job.
        dev_->abort();
        painter_->end();
        painter_.reset();
        dev_.reset();
    }

private:
    QPageLayout::Orientation layoutOrientation() const
    {
        return orientation_ == vbPRORLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    }

    // Returns the existing device or creates one. The environment is read at each creation, so a
    // changed GRABBO_PRINTER takes effect after the current device has been dropped.
    QPrinter& device()
    {
        if (dev_) return *dev_;
        pdf_ = pdfFolder();
        if (!pdf_.isEmpty()) {
            dev_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            dev_->setOutputFormat(QPrinter::PdfFormat);
            dev_->setResolution(1200);
            dev_->setPageSize(QPageSize(QPageSize::A4));
        } else {
            const QPrinterInfo info = QPrinterInfo::defaultPrinter();
            if (info.isNull()) raise(errNoPrinterInformation);
            dev_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            if (!dev_->isValid()) {
                // Dropped before raising; otherwise the next call would find dev_ set and return
                // the invalid printer.
                dev_.reset();
                raise(errNoPrinterInformation);
            }
        }
        dev_->setPageOrientation(layoutOrientation());
        return *dev_;
    }

    QRect printable()
    {
        QPrinter& d = device();
        return d.pageLayout().paintRectPixels(d.resolution());
    }

    // The inverse of the factor in PaintPicture: 9600 dots at 1200 per inch are 11520 twips, 8
    // inches. Needs dev_ to exist.
    double toScale(int dots)
    {
        return scaleMode_ == 3 ? dots : dots * 1440.0 / dev_->resolution();
    }

    void beginJob()
    {
        // The settings and the file name go to the printer before the painter begins, because
        // begin() starts the job with them.
        QPrinter& d = device();
        d.setPageOrientation(layoutOrientation());
        d.setCopyCount(copies_);
        d.setColorMode(colorMode_ == vbPRCMColor ? QPrinter::Color : QPrinter::GrayScale);
        // Puts the painter's origin at the corner of the printable area instead of the corner of
        // the paper.
        d.setFullPage(false);
        if (!pdf_.isEmpty()) {
            if (!QDir().mkpath(pdf_)) fail();
            d.setOutputFileName(nextPdfFile(pdf_));
        }
        // Held locally until begin() succeeds, so that painter_ is never set without a running
        // job.
        auto p = std::make_unique<QPainter>();
        if (!p->begin(&d)) fail();
        painter_ = std::move(p);
    }

    // Ends and releases the painter before its device, then raises. Afterwards no job is under
    // way, and the next drawing starts a new one.
    [[noreturn]] void fail()
    {
        if (painter_) painter_->end();
        painter_.reset();
        dev_.reset();
        raise(errPrinterError);
    }

    std::unique_ptr<QPrinter> dev_;
    std::unique_ptr<QPainter> painter_;
    QString pdf_;
    int scaleMode_ = 1;
    int orientation_ = vbPRORPortrait;
    int copies_ = 1;
    int quality_ = vbPRPQHigh;
    int colorMode_ = vbPRCMColor;
};

// Not owned: whoever sets it must keep it alive until another printer or nullptr replaces it.
Printer* gPrinter = nullptr;

} // namespace

Printer& printer()
{
    if (gPrinter) return *gPrinter;
    // Never destroyed: a print device must not outlive Qt's printing support at exit.
    static DevicePrinter* device = new DevicePrinter;
    return *device;
}

void setPrinter(Printer* p) { gPrinter = p; }

} // namespace forms
