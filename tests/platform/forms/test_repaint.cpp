// What a drawing call asks the screen to repaint: the changed rectangle of the window pixels
// reaches the widget (merged within one turn of the event loop), a whole repaint only for a
// whole change.
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/GdiDraw.h"
#include "tests/support/RepaintRecorder.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace forms;
using grabbo_test::RepaintRecorder;

namespace {

// A shown borderless pixel box of 400 x 300, white, as the document picture is.
struct ShownBox {
    PictureBox pb;
    // Settling at the end lets the repaints of showing the box run out, so a recorder made
    // afterwards sees only what the test itself draws.
    explicit ShownBox(bool autoRedraw, int border = 0)
    {
        pb.setBorderStyle(border);
        pb.setScaleMode(vbPixels);
        pb.setInnerSize(400, 300);
        pb.setAutoRedraw(autoRedraw);
        pb.setBackColor(0xFFFFFF);
        pb.show();
        RepaintRecorder::settle();
    }
};

struct Case {
    const char* what;
    std::function<void(PictureBox&)> draw;
    QRect expected; // in the box's inner pixels
};

} // namespace

TEST(RepaintPath, EachDrawingCallRepaintsItsDrawnArea)
{
    // A pen of 5 at 50 reaches from 48 to 52. The line from 5 to 105 leaves out its end point and
    // is 100 wide, while the filled box includes both corners and is 21 x 11. The blit at (390,
    // 290) keeps only the 10 x 10 pixels inside the box.
    const Case cases[] = {
        {"PSet one pixel", [](PictureBox& b) { b.PSet(10, 20, 0xFF); }, QRect(10, 20, 1, 1)},
        {"PSet wide pen", [](PictureBox& b) { b.setDrawWidth(5); b.PSet(50, 50, 0xFF); }, QRect(48, 48, 5, 5)},
        {"Line", [](PictureBox& b) { b.Line(5, 7, 105, 7, 0); }, QRect(5, 7, 100, 1)},
        {"Line box filled", [](PictureBox& b) { b.Line(10, 10, 30, 20, 0, true, true); }, QRect(10, 10, 21, 11)},
        {"BitBlt", [](PictureBox& b) {
             HDC mem = CreateCompatibleDC(nullptr);
             HBITMAP bmp = CreateCompatibleBitmap(b.hDC(), 30, 40);
             HGDIOBJ old = SelectObject(mem, bmp);
             BitBlt(b.hDC(), 100, 110, 30, 40, mem, 0, 0, SRCCOPY);
             // The bitmap must leave the context before it is deleted, as GDI does not delete a
             // bitmap that is still selected.
             SelectObject(mem, old);
             DeleteObject(bmp);
             DeleteDC(mem);
         }, QRect(100, 110, 30, 40)},
        {"PatBlt", [](PictureBox& b) { PatBlt(b.hDC(), 200, 5, 17, 9, BLACKNESS); }, QRect(200, 5, 17, 9)},
        {"FillRect", [](PictureBox& b) {
             RECT r{300, 200, 350, 260};
             HBRUSH br = CreateSolidBrush(0xFF00);
             FillRect(b.hDC(), &r, br);
             DeleteObject(br);
         }, QRect(300, 200, 50, 60)},
        {"a blit clipped at the edge", [](PictureBox& b) { PatBlt(b.hDC(), 390, 290, 50, 50, WHITENESS); }, QRect(390, 290, 10, 10)},
    };
    for (const bool autoRedraw : {true, false}) {
        for (const Case& c : cases) {
            // Each case gets a new box because a case may change its state: the pen width of 5
            // would otherwise widen the line that follows.
            ShownBox box(autoRedraw);
            RepaintRecorder rec;
            c.draw(box.pb);
            RepaintRecorder::settle();
            EXPECT_EQ(rec.regionOf(&box.pb), QRegion(c.expected)) << c.what << " AutoRedraw " << autoRedraw;
            for (const QRect& r : rec.rectsOf(&box.pb)) EXPECT_TRUE(c.expected.contains(r)) << c.what;
        }
    }
}

TEST(RepaintPath, TheBorderShiftsTheRectangleAndWholeChangesRepaintTheWholeBox)
{
    ShownBox box(true, 1);
    RepaintRecorder rec;
    box.pb.PSet(0, 0, 0xFF);
    RepaintRecorder::settle();
    EXPECT_EQ(rec.regionOf(&box.pb), QRegion(2, 2, 1, 1)); // inside the 2-pixel border

    const std::pair<const char*, std::function<void(PictureBox&)>> whole[] = {
        {"Cls", [](PictureBox& b) { b.Cls(); }},
        {"BackColor", [](PictureBox& b) { b.setBackColor(0xFF); }},
        {"Picture", [](PictureBox& b) { QImage i(400, 300, QImage::Format_RGB32); i.fill(Qt::red); b.setPicture(i); }},
    };
    for (const auto& [what, change] : whole) {
        // Clearing before each change keeps the earlier repaints from counting towards the whole
        // area. The expected rectangle starts at (2, 2), so the frame itself is not repainted.
        rec.clear();
        change(box.pb);
        RepaintRecorder::settle();
        EXPECT_EQ(rec.regionOf(&box.pb), QRegion(2, 2, 400, 300)) << what;
    }
}

TEST(RepaintPath, ChangesOfOneTurnAreMergedAndToldAfterIt)
{
    ShownBox box(true);
    RepaintRecorder rec;
    // A pencil stroke of many short lines and a thousand single pixels in one turn.
    for (int i = 0; i < 50; ++i) box.pb.Line(100 + i, 100, 101 + i, 101, 0);
    for (int i = 0; i < 1000; ++i) SetPixel(box.pb.hDC(), 20 + i % 40, 30 + i / 40, 0xFF);
    EXPECT_TRUE(rec.rectsOf(&box.pb).empty()); // nothing before the turn ends
    RepaintRecorder::settle();
    const std::vector<QRect> rects = rec.rectsOf(&box.pb);
    // A few rectangles must stand for 1050 drawing calls. The limit leaves the way of merging
    // open, as long as the checks below hold.
    EXPECT_LE(rects.size(), 8u);
    const QRegion drawn = QRegion(100, 100, 50, 1) + QRegion(20, 30, 40, 25);
    EXPECT_TRUE((drawn - rec.regionOf(&box.pb)).isEmpty()); // all that changed
    const QRect bound = drawn.boundingRect();
    for (const QRect& r : rects) EXPECT_TRUE(bound.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // Merging may cover untouched pixels between the two drawings, but not more than their common
    // bounds, 130 x 71 pixels here.
    EXPECT_LE(rec.areaOf(&box.pb), static_cast<long long>(bound.width()) * bound.height());
    // The next turn starts afresh.
    rec.clear();
    box.pb.PSet(5, 5, 0);
    RepaintRecorder::settle();
    EXPECT_EQ(rec.regionOf(&box.pb), QRegion(5, 5, 1, 1));
}

TEST(RepaintPath, AHiddenBoxAsksForNoRepaint)
{
    PictureBox pb;
    pb.setBorderStyle(0);
    pb.setScaleMode(vbPixels);
    pb.setInnerSize(50, 50);
    pb.setAutoRedraw(true);
    // The box is never shown, so neither a single pixel nor a whole clear may ask for a repaint.
    RepaintRecorder rec;
    pb.PSet(3, 3, 0);
    pb.Cls();
    RepaintRecorder::settle();
    EXPECT_TRUE(rec.requests().empty());
}

TEST(RepaintPath, AFormRepaintsTheRectangleOfItsOwnDrawing)
{
    Form f;
    f.resize(300, 200);
    // A form measures in twips by default, and 10 twips are less than a pixel, so the scale is
    // changed to make the line's coordinates those of the expected rectangle.
    f.canvas().setScaleMode(vbPixels);
    f.setAutoRedraw(true);
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    RepaintRecorder::settle();
    RepaintRecorder rec;
    f.canvas().Line(10, 10, 60, 10, 0);
    RepaintRecorder::settle();
    EXPECT_EQ(rec.regionOf(&f), QRegion(10, 10, 50, 1));
}
