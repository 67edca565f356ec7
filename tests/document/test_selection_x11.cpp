// The clipboard and the selection in the real main window on an X server with openbox, driven
// through xdotool, with xclip as the other program on the clipboard: a marquee copied with
// Ctrl+C reads back as PNG pixel for pixel; PNG and BMP pictures offered by xclip paste with
// Ctrl+V as they are, a 3840 x 2160 one too; a drawing drag held past the viewport's edge
// scrolls the view, faster further out; an owner of the clipboard that never answers; Ctrl
// closes the tool menu that the middle button opened.
//
// xclip runs beside the test's event loop: reading the clipboard it asks this process, which
// must answer, so the test never waits for it without delivering events.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/Pump.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tools.h"
#include "tests/support/X11Main.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>

#include <X11/Xlib.h> // after Qt's headers

using document::Tool;
using testing_support::pump;
using testing_support::pumpUntil;

namespace {

void xdotool(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), args), 0) << args.join(u' ').toStdString();
}

void pointerTo(QPoint p)
{
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    pump(40);
}

// Every pixel its own colour.
QImage uniqueColours(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) row[x] = qRgb((3 * x) & 0xFF, (5 * y) & 0xFF, ((x >> 6) * 37 + (y >> 6) * 11) & 0xFF);
    }
    return img;
}

int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            if ((p[c] & 0xFFFFFF) != (q[c] & 0xFFFFFF)) ++n;
    }
    return n;
}

// A program run beside the event loop: the test delivers events while it works.
struct Beside {
    QProcess p;
    bool run(const QString& program, const QStringList& args, int ms = 20000)
    {
        p.start(program, args);
        if (!p.waitForStarted(5000)) return false;
        return pumpUntil([&] { return p.state() == QProcess::NotRunning; }, ms) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    ~Beside()
    {
        if (p.state() != QProcess::NotRunning) {
            p.terminate();
            if (!p.waitForFinished(3000)) p.kill();
            p.waitForFinished(3000);
        }
    }
};

class SelectionOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::requireDisplay()) return;
        xclip = testing_support::requireTool(QStringLiteral("xclip"));
        if (xclip.isEmpty()) return;
        m = testing_support::shownMain(QRect(10, 10, 1000, 800));
    }
    void TearDown() override { testing_support::forgetChanges(m.get()); }
    document::frmRis* open(const QImage& picture, QSize view = QSize(480, 380))
    {
        m->tempPic().setAutoSize(true);
        m->tempPic().setPicture(picture);
        m->tempPic().setAutoSize(false);
        document::frmRis* doc = document::frmRis::NewDocFromTemp(*m);
        doc->Show();
        auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
        sub->resize(sub->size() - doc->size() + view);
        m->mdi->setActiveSubWindow(sub);
        pump(400);
        return doc;
    }
    void useTool(Tool t)
    {
        m->toolButtons[static_cast<int>(t)]->click();
        pump(50);
    }
    // Offers a picture file on the clipboard as the given type, until the test ends.
    void offer(const QString& file, const char* type)
    {
        owner = std::make_unique<Beside>();
        owner->p.start(xclip, {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                               QStringLiteral("-t"), QString::fromLatin1(type), QStringLiteral("-i"), file});
        ASSERT_TRUE(owner->p.waitForStarted(5000));
        ASSERT_TRUE(pumpUntil([&] { return forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap); }, 5000))
            << "xclip owns the clipboard";
        ASSERT_TRUE(pumpUntil([&] { return m->ClipboardHasBitmap(); }, 5000)) << "the main window knows";
    }

    testing_support::LanguageHome lang;
    testing_support::FakeMsgBox boxes;
    QTemporaryDir dir;
    QString xclip;
    std::unique_ptr<Main> m;
    std::unique_ptr<Beside> owner;
};

} // namespace

TEST_F(SelectionOnX11, CopyOfAMarqueeReadsBackAsPngPixelForPixel)
{
    const QString compare = testing_support::imageMagick(QStringLiteral("compare"));
    if (compare.isEmpty()) return;
    const QImage picture = uniqueColours(300, 200);
    document::frmRis* doc = open(picture);
    useTool(Tool::iSel);
    const QPoint origin = doc->im().mapToGlobal(QPoint(0, 0));
    pointerTo(origin + QPoint(20, 30));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pump(40);
    pointerTo(origin + QPoint(60, 50));
    pointerTo(origin + QPoint(95, 80));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    pump(200);
    ASSERT_FALSE(doc->oblast().isHidden());
    ASSERT_EQ(doc->oblast().geometry(), QRect(20, 30, 75, 50));
    pump(700); // a few frames on the screen

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    pump(200);
    EXPECT_TRUE(doc->oblast().isHidden());

    Beside targets;
    ASSERT_TRUE(targets.run(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                    QStringLiteral("TARGETS"), QStringLiteral("-o")}));
    const QByteArray offered = targets.p.readAllStandardOutput();
    EXPECT_TRUE(offered.contains("image/png")) << offered.toStdString();
    EXPECT_TRUE(offered.contains("image/bmp")) << offered.toStdString();

    Beside read;
    ASSERT_TRUE(read.run(xclip, {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                 QStringLiteral("image/png"), QStringLiteral("-o")}));
    const QString copy = dir.filePath(QStringLiteral("copy.png"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(read.p.readAllStandardOutput());
    }
    const QString expected = dir.filePath(QStringLiteral("expected.png"));
    ASSERT_TRUE(picture.copy(20, 30, 75, 50).save(expected));
    const testing_support::ToolRun ae = testing_support::runTool(
        compare, {QStringLiteral("-metric"), QStringLiteral("AE"), copy, expected, QStringLiteral("null:")});
    EXPECT_TRUE(ae.ok()) << ae.why();
    EXPECT_EQ(ae.err.trimmed(), QByteArray("0"));
    // The picture took the selection back where it was.
    EXPECT_EQ(differingPixels(doc->im().Image(), picture), 0);
    const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) m->grab().save(QString::fromUtf8(shots) + QStringLiteral("/clipboard-copy.png"));
}

TEST_F(SelectionOnX11, PicturesOfferedAsPngOrBmpPasteAsTheyAre)
{
    struct Case {
        const char* type;
        const char* format;
        QSize size;
    };
    const Case cases[] = {
        {"image/png", "PNG", {50, 40}},
        {"image/bmp", "BMP", {50, 40}},
        {"image/png", "PNG", {3840, 2160}},
    };
    document::frmRis* doc = open(uniqueColours(200, 150));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.size.width());
        const QImage fixture = uniqueColours(c.size.width(), c.size.height()).mirrored(true, false);
        const QString file = dir.filePath(QStringLiteral("fixture.") + QString::fromLatin1(c.format).toLower());
        ASSERT_TRUE(fixture.save(file, c.format));
        offer(file, c.type);
        doc->Hs().setValue(0);
        boxes.answer({forms::vbNo}); // the larger one: keep the picture's size
        const size_t asked = boxes.count();
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        ASSERT_TRUE(pumpUntil([&] { return !doc->oblast().isHidden(); }, 10000));
        pump(100);
        EXPECT_EQ(doc->oblast().Tag, QStringLiteral("2"));
        EXPECT_EQ(doc->oblast().pos(), QPoint(0, 0));
        EXPECT_EQ(differingPixels(doc->oblast().Image(), fixture), 0);
        EXPECT_EQ(boxes.count() - asked, c.size.width() > 200 ? 1u : 0u);
        if (c.size.width() < 200) {
            const QByteArray shots = qgetenv("GRABBO_SCREENSHOT_DIR");
            if (!shots.isEmpty())
                m->grab().save(QString::fromUtf8(shots) + QStringLiteral("/clipboard-paste-") + QString::fromLatin1(c.format) +
                               QStringLiteral(".png"));
        }
        xdotool({QStringLiteral("key"), QStringLiteral("Delete")});
        pump(100);
        EXPECT_TRUE(doc->oblast().isHidden());
        owner.reset();
    }
    EXPECT_EQ(doc->im().innerWidth(), 200);
}

TEST_F(SelectionOnX11, ADrawingDragHeldPastTheRightEdgeScrollsTheView)
{
    document::frmRis* doc = open(uniqueColours(1400, 300));
    ASSERT_TRUE(m->ToolValue(Tool::iPenc));
    QScrollBar& hs = doc->Hs();
    ASSERT_FALSE(hs.isHidden());
    const QPoint pic = doc->Pic().mapToGlobal(QPoint(0, 0));
    const int right = pic.x() + doc->Pic().width();
    const int y = pic.y() + 100;
    pointerTo(QPoint(right - 40, y));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pump(40);
    pointerTo(QPoint(right - 20, y));
    // 5 px out: 1 px a tick; 20 px out: 3 px a tick.
    pointerTo(QPoint(right + 5, y));
    const int near0 = hs.value();
    pump(1000);
    const int near = hs.value() - near0;
    pointerTo(QPoint(right + 20, y));
    const int far0 = hs.value();
    pump(1000);
    const int far = hs.value() - far0;
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    pump(100);
    // About 50 ticks of 20 ms in the second: 1 px a tick gives about 50 (a late tick or two
    // more on a busy machine), 3 px a tick about 150.
    EXPECT_GT(near, 10);
    EXPECT_LE(near, 80);
    EXPECT_GT(far, 2 * near);
    EXPECT_EQ(doc->im().pos().x(), -hs.value());
    // The line went on to where the pointer was held: the picture scrolled under it.
    EXPECT_NE(differingPixels(doc->im().Image(), uniqueColours(1400, 300)), 0);
    const int after = hs.value();
    pump(300);
    EXPECT_EQ(hs.value(), after) << "no scrolling once the button is up";
}

TEST_F(SelectionOnX11, AnOwnerThatNeverAnswersLeavesNoSelectionAndThePictureWhole)
{
    // An owner of the clipboard on a connection of its own that reads nothing it is asked.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window mute = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), mute, CurrentTime);
    XSync(other, False);
    pump(200);
    document::frmRis* doc = open(uniqueColours(120, 90));
    QElapsedTimer t;
    t.start();
    const bool offered = forms::Clipboard::GetFormat(forms::Clipboard::vbCFBitmap);
    const qint64 asked = t.restart();
    doc->subPaste();
    const qint64 pasted = t.elapsed();
    std::printf("an owner that never answers: GetFormat %lld ms, Paste %lld ms\n", asked, pasted);
    EXPECT_FALSE(offered);
    EXPECT_TRUE(doc->oblast().isHidden());
    EXPECT_EQ(differingPixels(doc->im().Image(), uniqueColours(120, 90)), 0);
    EXPECT_TRUE(doc->bIsEdit) << "the paste's checkpoint, as with an empty clipboard";
    XDestroyWindow(other, mute);
    XCloseDisplay(other);
}

TEST_F(SelectionOnX11, CtrlClosesTheToolMenuOfTheMiddleButton)
{
    document::frmRis* doc = open(uniqueColours(300, 200));
    const QPoint at = doc->im().mapToGlobal(QPoint(150, 100));
    pointerTo(at);
    // The menu runs a loop of its own: what the test does meanwhile comes from timers.
    bool open = false, leftOpen = false;
    QTimer::singleShot(600, [&] {
        open = QApplication::activePopupWidget() != nullptr;
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl")});
    });
    QTimer::singleShot(5000, [&] {
        if (QWidget* p = QApplication::activePopupWidget()) {
            leftOpen = true;
            p->close();
        }
    });
    xdotool({QStringLiteral("click"), QStringLiteral("2")});
    const bool closed = pumpUntil([&] { return open && !QApplication::activePopupWidget(); }, 6000);
    xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
    pump(100);
    EXPECT_TRUE(open) << "the middle button opened the tool menu";
    EXPECT_TRUE(closed);
    EXPECT_FALSE(leftOpen) << "Ctrl closed it";
    EXPECT_EQ(differingPixels(doc->im().Image(), uniqueColours(300, 200)), 0);
}
