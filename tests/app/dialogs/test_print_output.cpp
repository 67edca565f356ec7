// What the print dialog really sends: into PDF files (GRABBO_PRINTER=pdf:<folder>), read back
// with poppler's tools; and through CUPS, to a private scheduler whose default destination is a
// raw queue on a file device. With the scheduler's socket dead the dialog has no printer.
//
// The CUPS cases run as root (the scheduler is started by the test); the CUPS library keeps
// the server of its first use, so the dead-socket case runs in a process of its own
// (ctest entries test_print_output_cups and test_print_output_dead_cups).
#include "app/frmPrint.h"

#include "base/modLanguage.h"
#include "controls/TextScr.h"
#include "imaging/API.h"
#include "platform/forms/PictureBox.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace testing_support;

namespace {

QString run(const QString& program, const QStringList& args, int* code = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (code) *code = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The four quadrants of a w x h picture: red, green / blue, yellow.
constexpr QRgb kQuads[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

class PrintOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        box.setBorderStyle(0);
        box.setScaleMode(forms::vbPixels);
        box.setAutoRedraw(true);
        box.setInnerSize(640, 480);
        QImage img(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) img.setPixel(x, y, kQuads[(y >= 240) * 2 + (x >= 320)]);
        box.setPicture(img);
        curPic = &box;
    }
    void TearDown() override
    {
        curPic = nullptr;
        qunsetenv("GRABBO_PRINTER");
    }
    QString text(int n) { return modLanguage::LngText(n, modLanguage::LngFormIndex(QStringLiteral("frmPrint"))); }

    TempHome home;
    FakeMsgBox boxes;
    forms::PictureBox box;
};

// The page of a PDF at `dpi` as an image.
QImage page(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("p"))});
    return QImage(dir.filePath(QStringLiteral("p.png"))).convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels that are not white.
QRect ink(const QImage& img)
{
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r |= QRect(x, y, 1, 1);
    return r;
}

TEST_F(PrintOutput, APdfPrinterGetsOnePagePerJobWithThePictureAtThePrintableOrigin)
{
    for (const char* tool : {"pdfinfo", "pdftoppm", "pdfimages"})
        if (requireTool(QString::fromLatin1(tool)).isEmpty()) return;
    QTemporaryDir out;
    qputenv("GRABBO_PRINTER", QByteArray("pdf:") + QFile::encodeName(out.path()));
    // Where the printable area begins on the A4 page, at 150 dots per inch.
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    reference.setResolution(1200);
    reference.setPageSize(QPageSize(QPageSize::A4));
    const QPointF origin = reference.pageLayout().paintRect(QPageLayout::Inch).topLeft() * 150;

    frmPrint d;
    d.touch();
    EXPECT_TRUE(d.lblSize()->text().startsWith(text(13)));
    EXPECT_NE(d.lblSize()->text(), text(13)) << "the PDF printer has a printable size";
    d.btnPrint_Click();
    ASSERT_TRUE(QFile::exists(out.filePath(QStringLiteral("print-1.pdf"))));
    const QString info = run(QStringLiteral("pdfinfo"), {out.filePath(QStringLiteral("print-1.pdf"))});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out.filePath(QStringLiteral("print-1.pdf"))});
    const QStringList rows = images.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3) << images.toStdString(); // two header lines and one image
    const QStringList cols = rows[2].simplified().split(u' ');
    EXPECT_EQ(cols.value(3), QStringLiteral("640"));
    EXPECT_EQ(cols.value(4), QStringLiteral("480"));
    EXPECT_NE(cols.value(8), QStringLiteral("jpeg")) << "the picture is kept without a lossy encoding: " << images.toStdString();
    {
        // The picture the PDF holds is the printed one, pixel for pixel.
        QTemporaryDir x;
        run(QStringLiteral("pdfimages"), {QStringLiteral("-png"), out.filePath(QStringLiteral("print-1.pdf")), x.filePath(QStringLiteral("i"))});
        const QImage held = QImage(x.filePath(QStringLiteral("i-000.png"))).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(testing_support::differingPixels(held, box.Image()), 0) << "the printed picture changed in the PDF";
    }

    const QImage p = page(out.filePath(QStringLiteral("print-1.pdf")), 150);
    const QRect r = ink(p);
    EXPECT_NEAR(r.left(), origin.x(), 1.5);
    EXPECT_NEAR(r.top(), origin.y(), 1.5);
    EXPECT_NEAR(r.width(), 80, 1);
    EXPECT_NEAR(r.height(), 60, 1);
    for (int q = 0; q < 4; ++q) {
        const QPoint c = r.topLeft() + QPoint(q % 2 ? 60 : 20, q / 2 ? 45 : 15);
        // The page as pdftoppm draws it: the colours within a few steps of its rendering.
        const QRgb got = p.pixel(c);
        EXPECT_LE(std::abs(qRed(got) - qRed(kQuads[q])) + std::abs(qGreen(got) - qGreen(kQuads[q])) +
                      std::abs(qBlue(got) - qBlue(kQuads[q])),
                  12)
            << "quadrant " << q;
    }

    // Twice the width with the link on: twice the size; landscape: a wide page; a second job.
    d.opcPeiz()->click();
    d.pW()->Te()->setText(QStringLiteral("1280"));
    EXPECT_EQ(d.pH()->Text(), QStringLiteral("960"));
    d.btnPrint_Click();
    ASSERT_TRUE(QFile::exists(out.filePath(QStringLiteral("print-2.pdf"))));
    const QString info2 = run(QStringLiteral("pdfinfo"), {out.filePath(QStringLiteral("print-2.pdf"))});
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info2);
    ASSERT_TRUE(size.hasMatch()) << info2.toStdString();
    EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble()) << "landscape";
    const QRect r2 = ink(page(out.filePath(QStringLiteral("print-2.pdf")), 150));
    EXPECT_NEAR(r2.width(), 160, 1);
    EXPECT_NEAR(r2.height(), 120, 1);
    EXPECT_EQ(boxes.count(), 0u);
}

// A private scheduler: a socket of its own, and as its default destination a raw queue whose
// device keeps each job's data as a file (a backend of its own in a private ServerBin; the
// scheduler's file: device writes nothing for a raw queue in CUPS 2.4).
class PrivateCups {
public:
    PrivateCups()
    {
        for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "log", "out", "bin/backend"})
            QDir().mkpath(dir_.filePath(QString::fromLatin1(sub)));
        for (const char* sub : {"filter", "daemon", "notifier", "cgi-bin", "monitor", "driver"}) {
            const QString real = QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub);
            if (QFileInfo::exists(real)) QFile::link(real, dir_.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
        }
        write(QStringLiteral("bin/backend/grabbofile"),
              QStringLiteral("#!/bin/sh\n[ $# -eq 0 ] && { echo 'direct grabbofile \"Unknown\" \"Grabbo test file\"'; exit 0; }\n"
                             "out=\"%1/out/job-$1.pdf\"\n"
                             "if [ -n \"$6\" ]; then cat \"$6\" > \"$out\"; else cat > \"$out\"; fi\n")
                  .arg(dir_.path()));
        for (const char* f : {"bin", "bin/backend", "bin/backend/grabbofile"})
            QFile::setPermissions(dir_.filePath(QString::fromLatin1(f)), QFileDevice::Permissions(0x7755));
        QFile::setPermissions(dir_.filePath(QStringLiteral("out")), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
        socket_ = dir_.filePath(QStringLiteral("cups.sock"));
        write(QStringLiteral("conf/cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                  .arg(socket_));
        write(QStringLiteral("conf/cups-files.conf"),
              QStringLiteral("FileDevice Yes\nServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\nServerBin %1/bin\n")
                  .arg(dir_.path()));
        cupsd_.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("conf/cupsd.conf")),
                                              QStringLiteral("-s"), dir_.filePath(QStringLiteral("conf/cups-files.conf"))});
        cupsd_.waitForStarted(5000);
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(socket_) && t.elapsed() < 10000) QThread::msleep(50);
        const QStringList env = QProcess::systemEnvironment() << QStringLiteral("CUPS_SERVER=") + socket_;
        auto admin = [&](const QStringList& args) {
            QProcess p;
            p.setEnvironment(env);
            p.start(QStringLiteral("lpadmin"), args);
            p.waitForFinished(20000);
            return p.exitCode() == 0;
        };
        ready_ = QFile::exists(socket_) &&
                 admin({QStringLiteral("-p"), QStringLiteral("grabbotest"), QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("grabbofile:/out"), QStringLiteral("-m"), QStringLiteral("raw")}) &&
                 admin({QStringLiteral("-d"), QStringLiteral("grabbotest")});
    }
    ~PrivateCups()
    {
        cupsd_.terminate();
        cupsd_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }
    QString socket() const { return socket_; }
    // The files the jobs left.
    QStringList outputs() const
    {
        QStringList out;
        for (const QString& f : QDir(dir_.filePath(QStringLiteral("out"))).entryList(QDir::Files)) out << dir_.filePath(QStringLiteral("out/")) + f;
        return out;
    }
    QString log() const
    {
        QFile f(dir_.filePath(QStringLiteral("log/error_log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    void write(const QString& name, const QString& text)
    {
        QFile f(dir_.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text.toLocal8Bit());
    }
    QTemporaryDir dir_;
    QString socket_;
    QProcess cupsd_;
    bool ready_ = false;
};

// The CUPS cases run only in a process of their own (GRABBO_CUPS_CASE set by their ctest entry).
bool ownProcess() { return qEnvironmentVariableIsSet("GRABBO_CUPS_CASE"); }

TEST_F(PrintOutput, ThroughCupsOnePrintLeavesOneOnePagePdfInTheFileDevice)
{
    if (!ownProcess()) GTEST_SKIP() << "runs in test_print_output_cups";
    if (geteuid() != 0) return cannotRun("starting a CUPS scheduler needs root");
    for (const char* tool : {"cupsd", "lpadmin", "pdfinfo"})
        if (requireTool(QString::fromLatin1(tool)).isEmpty()) return;
    PrivateCups cups;
    ASSERT_TRUE(cups.ready()) << cups.log().toStdString();
    qputenv("CUPS_SERVER", QFile::encodeName(cups.socket()));
    frmPrint d;
    d.touch();
    EXPECT_NE(d.lblSize()->text(), text(13)) << "no default printer seen";
    d.btnPrint_Click();
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().prompt.toStdString() : std::string());
    QElapsedTimer t;
    t.start();
    QString info;
    QStringList files;
    while (t.elapsed() < 20000) {
        files = cups.outputs();
        if (files.size() == 1 && QFileInfo(files[0]).size() > 0) {
            info = run(QStringLiteral("pdfinfo"), {files[0]});
            if (info.contains(QStringLiteral("Pages:"))) break;
        }
        QThread::msleep(100);
    }
    EXPECT_EQ(files.size(), 1) << "one job";
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString() << cups.log().toStdString();
}

TEST_F(PrintOutput, WithCupsAtADeadSocketThereIsNoPrinter)
{
    if (!ownProcess()) GTEST_SKIP() << "runs in test_print_output_dead_cups";
    QTemporaryDir dir;
    qputenv("CUPS_SERVER", QFile::encodeName(dir.filePath(QStringLiteral("no-such.sock"))));
    frmPrint d;
    d.touch();
    EXPECT_EQ(d.pW()->Text(), QStringLiteral("640"));
    EXPECT_EQ(d.pH()->Text(), QStringLiteral("480"));
    EXPECT_EQ(d.lblSize()->text(), text(13));
    d.btnPrint_Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, text(11));
    EXPECT_EQ(boxes.last().title, text(12));
    EXPECT_TRUE(d.isLoaded());
}

} // namespace
