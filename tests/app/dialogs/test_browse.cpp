// The thumbnail browser with a fake main window and a hand-driven clock: the thumbnail
// geometry, which files of a folder are tried, the quiet load leaving the shared hand-off alone,
// clicks, folder changes and closing while reading, tall canvases and a drive that cannot be
// opened.
#include "app/frmBrowse.h"

#include "base/Globals.h"
#include "base/modLanguage.h"
#include "imaging/API.h"
#include "imaging/KitLibrary.h"
#include "platform/forms/FolderLists.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiCore.h"
#include "platform/gdi/GdiDraw.h"
#include "tests/support/AppGlobals.h"
#include "tests/support/Files.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/FakeTimers.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::FakeDocumentHost;
using testing_support::FakeMsgBox;
using testing_support::FakeTimers;
using testing_support::TempHome;

namespace {

constexpr QRgb kFill = 0xFF3366CC;

void writeImage(const QString& path, int w, int h, QRgb colour = kFill, const char* format = nullptr)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path, format)) << path.toStdString();
}

void writeBytes(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(testing_support::writeBytes(path, bytes)) << path.toStdString(); }

class Browse : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString build = testing_support::requireBuildFolder();
        if (build.isEmpty()) return;
        ASSERT_TRUE(home.addLanguageFile()) << "the build's Russian.lng is needed";
        modLanguage::langFile = QStringLiteral("Russian.lng");
        modLanguage::LoadLanguage();
        kits::setKitFolder(build);
        oldCwd = QDir::currentPath();
        QDir::setCurrent(folder.path());
        API::setLoadContext(host.temp, nullptr);
    }
    void TearDown() override
    {
        b.reset();
        QDir::setCurrent(oldCwd);
        kits::setKitFolder(QString());
        API::setLoadContext(nullptr, nullptr);
        forms::setVolumeSource({});
    }
    QString file(const QString& name) const { return folder.path() + u'/' + name; }
    // Shows the browser on the folder and runs the clock until `cikl` stops (or `ms` pass).
    frmBrowse& open()
    {
        b = std::make_unique<frmBrowse>(host);
        b->Show();
        return *b;
    }
    int fill(int maxTicks = 100000)
    {
        int ticks = 0;
        while (b->cikl.Enabled() && ticks < maxTicks) {
            clock.advance(1);
            ++ticks;
        }
        return ticks;
    }
    // The canvas pixel (x, y) as 0xRRGGBB.
    uint32_t at(int x, int y) const { return b->pic()->image(y, 1).pixel(x, 0) & 0xFFFFFF; }
    uint32_t back() const { return b->pic()->BackColor() & 0xFFFFFF; }
    // The bounding box of the pixels of `colour` in the cell at (x0, y0).
    QRect boxOf(uint32_t colour, int x0, int y0) const
    {
        const QImage img = b->pic()->image(y0, 100);
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = x0; x < x0 + 100; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == colour) r |= QRect(x, y + y0, 1, 1);
        return r;
    }

    TempHome home;
    QTemporaryDir folder;
    QString oldCwd;
    FakeTimers clock;
    FakeMsgBox boxes;
    FakeDocumentHost host;
    std::unique_ptr<frmBrowse> b;
};

TEST_F(Browse, ThumbnailsTakeTheirSizeAndPlaceInTheGrid)
{
    struct Case {
        const char* name;
        int w, h;
        QRect thumb; // relative to the cell
    } cases[] = {
        {"a150x60.png", 150, 60, QRect(0, 30, 100, 40)},   {"b60x150.png", 60, 150, QRect(30, 0, 40, 100)},
        {"c80x50.png", 80, 50, QRect(10, 25, 80, 50)},     {"d150x149.png", 150, 149, QRect(0, 0, 100, 99)},
        {"e100x100.png", 100, 100, QRect(0, 0, 100, 100)}, {"f10x10.png", 10, 10, QRect(45, 45, 10, 10)},
        {"g10x10.png", 10, 10, QRect(45, 45, 10, 10)},     {"h10x10.png", 10, 10, QRect(45, 45, 10, 10)},
        {"i10x10.png", 10, 10, QRect(45, 45, 10, 10)},     {"j10x10.png", 10, 10, QRect(45, 45, 10, 10)},
    };
    for (const Case& c : cases) writeImage(file(QString::fromLatin1(c.name)), c.w, c.h);
    open();
    EXPECT_EQ(b->pic()->canvasHeight(), 358);
    fill();
    ASSERT_EQ(b->thumbCount, 10);
    for (int i = 0; i < 10; ++i) {
        const QPoint cell((i % 3) * 110, (i / 3) * 120);
        const QRect want = cases[i].thumb.translated(cell);
        EXPECT_EQ(boxOf(0x3366CC, cell.x(), cell.y()), want) << cases[i].name;
        EXPECT_EQ(b->shownFiles.at(i), QString::fromLatin1(cases[i].name));
        // The name under the cell, centred: its ink starts at cellY + 105 or a little below.
        const QImage band = b->pic()->image(cell.y() + 100, 20);
        int firstInk = -1, left = 1000, right = -1;
        for (int y = 0; y < band.height(); ++y)
            for (int x = cell.x(); x < cell.x() + 100; ++x)
                if ((band.pixel(x, y) & 0xFFFFFF) != back()) {
                    if (firstInk < 0) firstInk = y;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GE(firstInk, 5) << cases[i].name;
        EXPECT_NEAR((left + right) / 2.0, cell.x() + 50, 3) << cases[i].name;
    }
    // The 4th starts a row; the 10th grows the canvas by a row and shows the bar.
    EXPECT_EQ(b->cellX, 110);
    EXPECT_EQ(b->cellY, 360);
    EXPECT_EQ(b->pic()->canvasHeight(), 478);
    EXPECT_FALSE(b->scbV()->isHidden());
    EXPECT_EQ(b->scbV()->maximum(), 14);
    EXPECT_EQ(boxes.count(), 0u);
    // The pixels drawn are the picture's colour; outside a thumbnail the canvas's background.
    EXPECT_EQ(at(50, 50), 0x3366CCu);
    EXPECT_EQ(at(50, 20), back());
}

TEST_F(Browse, OnlyPictureExtensionsAreTriedAndTheSharedHandOffStaysAlone)
{
    writeImage(file(QStringLiteral("a.JPG")), 120, 60, kFill, "JPG");
    writeImage(file(QStringLiteral("b.jpe")), 20, 20, kFill, "JPG");
    writeBytes(file(QStringLiteral("c.txt")), "text");
    writeBytes(file(QStringLiteral("noext")), "x");
    writeBytes(file(QStringLiteral("d.png")), "not a picture at all");
    ASSERT_EQ(mkfifo(QFile::encodeName(file(QStringLiteral("e.png"))).constData(), 0600), 0);
    writeBytes(file(QStringLiteral("f.pcx")), QByteArray(200, '\x07'));
    writeBytes(file(QStringLiteral("g.wbmp")), QByteArray("\x05\x00", 2));
    writeImage(file(QStringLiteral("h.png")), 30, 30);
    // A TGA header of 32767 x 32767 pixels: more than memory holds; the next files still load.
    writeBytes(file(QStringLiteral("g2.tga")), QByteArray("\0\0\x02\0\0\0\0\0\0\0\0\0\xff\x7f\xff\x7f\x18\x20", 18));
    // Readers that draw through a picture box: an uncompressed 24-bit TGA, top row first.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 40;
    tga[14] = 20;
    tga[16] = 24;
    tga[17] = 0x20;
    for (int i = 0; i < 40 * 20; ++i) tga += QByteArray("\xCC\x66\x33", 3);
    writeBytes(file(QStringLiteral("i.tga")), tga);
    QByteArray wbmp("\x00\x00\x08\x02", 4);
    wbmp += QByteArray("\xFF\x00", 2);
    writeBytes(file(QStringLiteral("j.wbmp")), wbmp);
    // A PSD through its kit (ImageMagick writes it).
    const QString convert = testing_support::imageMagick();
    if (convert.isEmpty()) return;
    ASSERT_EQ(QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("40x30"),
                                                            QStringLiteral("xc:#3366CC"), file(QStringLiteral("k.psd"))}),
              0);

    // tempPic holds a known picture, strTmp a known path.
    host.putTemp(7, 5, 0x0000FF);
    const QImage tempBefore = host.temp->Image();
    strTmp = QStringLiteral("/keep/this/path.png");

    open();
    const int entries = b->folderFiles.size(); // the spare included
    EXPECT_EQ(entries, 13 - 1 + 1);            // the FIFO is not listed
    EXPECT_FALSE(b->folderFiles.contains(QStringLiteral("e.png")));
    const int ticks = fill(1000);
    EXPECT_EQ(ticks, entries + 1) << "one tick an entry, the spare included, and one that stops";
    // Tried: a.JPG, d.png, f.pcx, g.wbmp, g2.tga, h.png, i.tga, j.wbmp, k.psd; never: b.jpe, c.txt, noext.
    EXPECT_EQ(b->thumbCount, 9);
    EXPECT_EQ(b->shownFiles.mid(0, 9),
              (QStringList{"a.JPG", "d.png", "f.pcx", "g.wbmp", "g2.tga", "h.png", "i.tga", "j.wbmp", "k.psd"}));
    EXPECT_EQ(b->thumbRegions.at(4), nullptr) << "the giant TGA";
    EXPECT_NE(b->thumbRegions.at(8), nullptr) << "the PSD got no cell";
    EXPECT_EQ(at(110 + 30, 120 + 35 + 10), 0x3366CCu) << "k.psd in the fifth cell";
    // Failed files keep their index but get no region; the cells run on without gaps.
    EXPECT_NE(b->thumbRegions.at(0), nullptr);
    EXPECT_EQ(b->thumbRegions.at(1), nullptr);
    EXPECT_EQ(b->thumbRegions.at(2), nullptr);
    EXPECT_EQ(b->thumbRegions.at(3), nullptr);
    EXPECT_TRUE(PtInRegion(b->thumbRegions.at(5), 160, 50)) << "h.png in the second cell";
    EXPECT_EQ(at(110 + 50, 50), 0x3366CCu) << "h.png in the second cell";
    EXPECT_EQ(at(110 + 34, 50), back());
    EXPECT_EQ(at(220 + 30, 40 + 10), 0x3366CCu) << "i.tga in the third cell";
    EXPECT_EQ(at(46, 120 + 49), 0xFFFFFFu) << "j.wbmp starts the second row";
    EXPECT_EQ(at(46, 120 + 50), 0x000000u);
    EXPECT_EQ(boxes.count(), 0u) << "the readers showed a box";
    EXPECT_EQ(host.temp->Image(), tempBefore);
    EXPECT_EQ(strTmp, QStringLiteral("/keep/this/path.png"));
}

TEST_F(Browse, AFolderWithoutPicturesLeavesTheCanvasEmpty)
{
    writeBytes(file(QStringLiteral("a.txt")), "a");
    writeBytes(file(QStringLiteral("b.doc")), "b");
    open();
    EXPECT_EQ(fill(), 3 + 1);
    EXPECT_EQ(b->thumbCount, 0);
    EXPECT_TRUE(b->scbV()->isHidden());
    EXPECT_EQ(b->pic()->stripCount(), 0);
}

TEST_F(Browse, ClicksOpenTheThumbnailUnderTheCircleOnly)
{
    for (int i = 0; i < 5; ++i) writeImage(file(QStringLiteral("p%1.png").arg(i)), 50, 50);
    open();
    // Two entries read, then a click on the first cell's centre while reading goes on.
    clock.advance(1);
    clock.advance(1);
    ASSERT_EQ(b->thumbCount, 2);
    const int index = b->fileIndex;
    b->pic_MouseUp(1, 0, 50, 50);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], file(QStringLiteral("p0.png")));
    EXPECT_EQ(b->fileIndex, index);
    // A corner of the cell lies outside the circle; the second cell by any button.
    b->pic_MouseUp(1, 0, 3, 3);
    b->pic_MouseUp(2, 0, 160, 50);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[1], file(QStringLiteral("p1.png")));
    fill();
    EXPECT_EQ(b->thumbCount, 5) << "every entry examined once";
    EXPECT_EQ(b->shownFiles.mid(0, 5), (QStringList{"p0.png", "p1.png", "p2.png", "p3.png", "p4.png"}));
    EXPECT_TRUE(host.main.updatesEnabled());

    // A folder change while reading: where an old thumbnail stood, nothing opens.
    QTemporaryDir other;
    writeBytes(other.path() + QStringLiteral("/x.txt"), "x");
    b->D()->setPath(other.path());
    EXPECT_EQ(b->thumbCount, 0);
    b->pic_MouseUp(1, 0, 50, 50);
    EXPECT_EQ(host.opened.size(), 2u);
}

TEST_F(Browse, ClosingWhileReadingStopsAndFreesEveryRegionAndAShowAgainRereads)
{
    for (int i = 0; i < 6; ++i) writeImage(file(QStringLiteral("p%1.png").arg(i)), 20, 20);
    b = std::make_unique<frmBrowse>(host);
    // The drawing layer's stock objects (the 1 x 1 bitmap of a fresh memory context) are made
    // once in the process, on first use; they are not the browser's.
    DeleteDC(CreateCompatibleDC(nullptr));
    const int before = gdi::liveObjectCount();
    b->Show();
    clock.advance(4);
    ASSERT_GT(b->thumbCount, 0);
    EXPECT_TRUE(b->Unload());
    EXPECT_FALSE(b->cikl.Enabled());
    EXPECT_EQ(gdi::liveObjectCount(), before) << "regions or drawing objects left behind";
    b->Show();
    EXPECT_EQ(b->thumbCount, 0);
    fill();
    EXPECT_EQ(b->thumbCount, 6);
}

TEST_F(Browse, ATallCanvasKeepsItsRowsInStripsAndItsLastThumbnailOpens)
{
    // 900 tiny pictures: 300 rows, 36 000 pixels and more.
    for (int i = 0; i < 900; ++i) writeImage(file(QStringLiteral("t%1.bmp").arg(i, 4, 10, QLatin1Char('0'))), 2, 2, kFill, "BMP");
    open();
    fill();
    ASSERT_EQ(b->thumbCount, 900);
    const int h = b->pic()->canvasHeight();
    EXPECT_GT(h, 32767);
    EXPECT_EQ(b->scbV()->maximum(), (h + 20 - 358) / 10);
    EXPECT_EQ(b->pic()->stripCount(), 300);
    // Scrolled to the end, a click on the last thumbnail (its window position) opens it.
    b->scbV()->setValue(b->scbV()->maximum());
    const int lastY = 299 * 120 + 50;
    const float windowY = float(lastY + b->pic()->Top());
    ASSERT_GE(windowY, 0);
    ASSERT_LT(windowY, b->pic()->height());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(220 + 50, windowY), QPointF(220 + 50, windowY), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->pic(), &release);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], file(QStringLiteral("t0899.bmp")));
    // The bar's maximum of a 400 000 pixel canvas.
    b->pic()->setCanvasHeight(400000);
    b->cikl.setEnabled(true);
    b->folderFiles << QString();
    clock.advance(1);
    EXPECT_EQ(b->scbV()->maximum(), 39966);
}

TEST_F(Browse, ADriveThatCannotBeOpenedGoesBackToTheSavedDrive)
{
    const QString gone = folder.path() + QStringLiteral("/not-mounted");
    forms::setVolumeSource([&] {
        return std::vector<forms::Volume>{{QStringLiteral("/"), QString()}, {gone, QStringLiteral("USB")}};
    });
    open();
    ASSERT_EQ(b->savedDrive, QStringLiteral("/"));
    const QString path = b->D()->Path();
    b->Drive1()->setDrive(gone);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, modLanguage::LngText(2, b->langSection));
    EXPECT_EQ(boxes.last().title, modLanguage::LngText(3, b->langSection));
    EXPECT_EQ(boxes.last().icon(), forms::vbCritical);
    EXPECT_EQ(b->Drive1()->Drive(), QStringLiteral("/"));
    EXPECT_EQ(b->D()->Path(), QStringLiteral("/"));
    (void)path;
}

} // namespace
