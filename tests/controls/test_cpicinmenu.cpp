// Menu pictures: which item takes which piece of the strip, separators counted.
#include "controls/cPicInMenu.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/RuntimeError.h"

#include <QMainWindow>

#include <QMenuBar>
#include <gtest/gtest.h>

using controls::cPicInMenu;

namespace {
// A strip of 13-pixel pieces, piece n filled with the grey level 10 n + 5, lines black.
QImage makeStrip(int pieces, int h = 13)
{
    // A black column stands before each piece and one after the last, so ten pieces of 13 give 10
    // * 14 + 1 = 141 columns, and piece n starts at column 14 n + 1.
    QImage s(pieces * (h + 1) + 1, h, QImage::Format_RGB32);
    s.fill(Qt::black);
    for (int n = 0; n < pieces; ++n)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < h; ++x)
                s.setPixel(n * (h + 1) + 1 + x, y, qRgb(10 * n + 5, 10 * n + 5, 10 * n + 5));
    return s;
}

// The piece an item shows (its grey level / 10), -1 for none.
int pieceOf(QAction* a)
{
    if (a->icon().isNull())
        return -1;
    // Pixel (6, 6) is the middle of a 13-pixel piece, away from the black lines. The division
    // drops the 5: piece 3 has level 35, and 35 / 10 is 3.
    const QImage img = a->icon().pixmap(QSize(13, 13), QIcon::Normal, QIcon::Off).toImage();
    return qRed(img.pixel(6, 6)) / 10;
}

// Two menus whose items cover the cases that decide the numbering: plain items, a separator, a
// submenu opener and a hidden item. The bar owns the menus and their actions, so the pointers hold
// only while the struct lives.
struct Menus {
    QMenuBar bar;
    QMenu* file;
    QMenu* edit;
    QAction *newA, *openA, *sep, *sub, *exitA, *undo, *hidden, *redo;
    Menus()
    {
        file = bar.addMenu("File");
        newA = file->addAction("New");
        openA = file->addAction("Open");
        sep = file->addSeparator();
        sub = file->addMenu("Recent")->menuAction();
        exitA = file->addAction("Exit");
        edit = bar.addMenu("Edit");
        undo = edit->addAction("Undo");
        hidden = edit->addAction("Plug-ins");
        hidden->setVisible(false);
        redo = edit->addAction("Redo");
    }
};
} // namespace

TEST(cPicInMenu, PiecesInMenuOrderWithSeparatorsCounted)
{
    Menus m;
    cPicInMenu pics;
    pics.SetMenuPic(&m.bar, makeStrip(10), false, "");
    EXPECT_EQ(pieceOf(m.newA), 0);
    EXPECT_EQ(pieceOf(m.openA), 1);
    EXPECT_EQ(pieceOf(m.sep), 2);     // the separator takes piece 2
    EXPECT_EQ(pieceOf(m.sub), -1);    // a submenu opener takes none
    EXPECT_EQ(pieceOf(m.exitA), 3);
    EXPECT_EQ(pieceOf(m.undo), 4);
    EXPECT_EQ(pieceOf(m.hidden), 5);  // a hidden item keeps its place
    EXPECT_EQ(pieceOf(m.redo), 6);
    EXPECT_EQ(pics.pieceCount(), 7);
    // A ticked item shows nothing.
    const QImage on = m.newA->icon().pixmap(QSize(13, 13), QIcon::Normal, QIcon::On).toImage();
    EXPECT_EQ(qAlpha(on.pixel(6, 6)), 0);
}

// Entries read menu-item, both counted from 1, with blanks and leading zeros allowed: 1-2 is Open,
// 1-3 the separator and 2-2 the hidden item. An ignored item uses up no piece, so Exit moves from
// piece 3 to piece 1.
TEST(cPicInMenu, IgnoreListByNumbers)
{
    Menus m;
    cPicInMenu pics;
    pics.SetMenuPic(&m.bar, makeStrip(10), false, "1-2, 01-3 ,2- 02");
    EXPECT_EQ(pieceOf(m.newA), 0);
    EXPECT_EQ(pieceOf(m.openA), -1);
    EXPECT_EQ(pieceOf(m.sep), -1);
    EXPECT_EQ(pieceOf(m.exitA), 1);
    EXPECT_EQ(pieceOf(m.undo), 2);
    EXPECT_EQ(pieceOf(m.hidden), -1);
    EXPECT_EQ(pieceOf(m.redo), 3);

    // The parser keeps the written order and does not check the numbers against a menu.
    auto list = cPicInMenu::parseIgnoreList(" 6-10,6-1");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], std::make_pair(6, 10));
    EXPECT_EQ(list[1], std::make_pair(6, 1));
}

// The list has to be read in full before an icon is touched. The last text has a valid entry after
// a bad one, and still Open keeps piece 1 and Redo piece 6 from the first call.
TEST(cPicInMenu, MalformedListLeavesTheMenusAsTheyWere)
{
    Menus m;
    cPicInMenu pics;
    pics.SetMenuPic(&m.bar, makeStrip(10), false, "");
    for (const char* bad : {"1-2,", "12", "1-x", "a-1, 2-1"}) {
        EXPECT_THROW(pics.SetMenuPic(&m.bar, makeStrip(10), false, bad), vb::RuntimeError) << bad;
        EXPECT_EQ(pieceOf(m.openA), 1) << bad;
        EXPECT_EQ(pieceOf(m.redo), 6) << bad;
    }
}

TEST(cPicInMenu, StretchedPiecesAndASecondCall)
{
    Menus m;
    cPicInMenu pics;
    // Pieces of 20 pixels must come out as 13 x 13 icons when the third argument is true.
    pics.SetMenuPic(&m.bar, makeStrip(10, 20), true, "");
    const QList<QSize> sizes = m.newA->icon().availableSizes(QIcon::Normal, QIcon::Off);
    ASSERT_FALSE(sizes.isEmpty());
    EXPECT_EQ(sizes.first(), QSize(13, 13));
    // The second call also has to clear the icon that New got from the first one.
    pics.SetMenuPic(&m.bar, makeStrip(10), false, "1-1");
    EXPECT_EQ(pieceOf(m.newA), -1);
    EXPECT_EQ(pieceOf(m.openA), 0); // the strip is used from piece 0 again
}

TEST(cPicInMenu, ByWindowHandleAndWithoutAMenuBar)
{
    QMainWindow win;
    QMenu* file = win.menuBar()->addMenu("File");
    QAction* a = file->addAction("New");
    QAction* b = file->addAction("Open");
    cPicInMenu pics;
    pics.SetMenuPic(forms::hwndOf(&win), makeStrip(5), false, "1-1");
    EXPECT_EQ(pieceOf(a), -1);
    EXPECT_EQ(pieceOf(b), 0);
    // A widget with no menu bar is no error; the count drops to 0 instead of keeping the value of
    // the call before.
    QWidget bare;
    pics.SetMenuPic(forms::hwndOf(&bare), makeStrip(5), false, "");
    EXPECT_EQ(pics.pieceCount(), 0);
}

TEST(cPicInMenu, FromThePictureBoxSmall)
{
    QMainWindow win;
    QMenu* file = win.menuBar()->addMenu("File");
    QAction* a = file->addAction("New");
    QAction* b = file->addAction("Open");
    forms::PictureBox small(&win); // 9030 x 195 twips: 602 x 13 pixels, scale in twips
    small.setBorderStyle(0);
    small.setAutoRedraw(true);
    small.resize(602, 13);
    small.setPicture(makeStrip(43));
    // 195 twips at 15 to the pixel are 13, so the height comes back in pixels although the box
    // scales in twips.
    EXPECT_EQ(cPicInMenu::stripHeight(small), 13);
    cPicInMenu pics;
    pics.SetMenuPic(forms::hwndOf(&win), small, false, "");
    EXPECT_EQ(pieceOf(a), 0);
    EXPECT_EQ(pieceOf(b), 1);
}
