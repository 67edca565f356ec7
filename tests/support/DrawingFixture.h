#pragma once
// A document window of a small picture in a fake main window, for the tests of the drawing
// tools and the history: the fixture pictures, the colours of the colour panel, and a check
// that no event raised an error.
#include "platform/forms/Events.h"
#include "platform/runtime/Random.h"
#include "tests/support/DocumentProbe.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/FakeMsgBox.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace testing_support {

// Colours as COLORREF (red in the low byte).
constexpr uint32_t kA = 0xC06030, kB = 0x40A020, kC = 0x2040C0;
constexpr uint32_t kPrimary = 0x0000FF, kSecondary = 0xFFFF00;

inline QColor qcolor(uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

inline QImage filled(int w, int h, uint32_t ref)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qcolor(ref));
    return img;
}

// 64 x 48: the areas A (x 0..20), B (21..41) and C (42..63), and an island of A in C at
// (52..55, 30..33).
inline QImage threeAreas()
{
    QImage img = filled(64, 48, kA);
    for (int y = 0; y < 48; ++y)
        for (int x = 21; x < 64; ++x) img.setPixelColor(x, y, qcolor(x < 42 ? kB : kC));
    for (int y = 30; y < 34; ++y)
        for (int x = 52; x < 56; ++x) img.setPixelColor(x, y, qcolor(kA));
    return img;
}

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.main.show();
        host.clr1 = kPrimary;
        host.clr2 = kSecondary;
        forms::setEventErrorHandler([](int n, const QString& d) {
            ADD_FAILURE() << "an event raised error " << n << ": " << d.toStdString();
        });
    }
    void TearDown() override
    {
        forms::setEventErrorHandler({});
        vb::setRandomSource(nullptr);
    }
    document::frmRis& open(const QImage& picture)
    {
        doc = host.newDocument(picture);
        return *doc;
    }
    // Closes the document without the question.
    void close()
    {
        doc->bIsEdit = false;
        doc->Unload();
    }
    forms::PictureBox& im() { return doc->im(); }
    QImage picture() { return doc->im().Image(); }
    void use(document::Tool t, int width = 1, bool fill = false)
    {
        host.tool = t;
        host.penWidth = width;
        host.fill = fill;
    }
    // A marquee from (x1, y1) to (x2, y2).
    void select(QPointF from, QPointF to)
    {
        const document::Tool was = host.tool;
        host.tool = document::Tool::iSel;
        Pointer(im()).drag(Qt::LeftButton, {from, QPointF((from.x() + to.x()) / 2, to.y()), to});
        host.tool = was;
    }

    TempHome home;
    FakeMsgBox boxes;
    FakeDocumentHost host;
    document::frmRis* doc = nullptr;
};

} // namespace testing_support
