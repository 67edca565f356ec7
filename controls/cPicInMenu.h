#pragma once
// cPicInMenu: puts square pieces of one picture strip beside the items of a window's menus.
// The strip is a row of pieces as high as the strip, with a 1-pixel line before each piece:
// piece n lies at x = n * (H + 1) + 1. The drop-down menus of the menu bar are walked in
// order, and every item that is not a submenu opener and that the ignore list does not name
// takes the next piece. Positions count the items as the menu holds them: separators and
// hidden items included.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include <QAction>
class QMenu;
class QMenuBar;
namespace forms {
class PictureBox;
}

namespace controls {

class cPicInMenu {
public:
    cPicInMenu() = default;
    ~cPicInMenu() { FreeMem(); }
    cPicInMenu(const cPicInMenu&) = delete;
    cPicInMenu& operator=(const cPicInMenu&) = delete;

    // The size of a menu check mark (SM_CXMENUCHECK).
    static constexpr int kMenuCheck = 13;

    // pic: the strip; stretched: every piece scaled to the check size. The ignore list is
    // checked whole before anything changes: a malformed list fails with a type mismatch and
    // leaves the menus as they were.
    void SetMenuPic(QMenuBar* menuBar, const QImage& pic, bool Stretched, const QString& IgnoreList, int H = -1);
    // The same for the menu bar of a window given by its handle (none: no pictures).
    void SetMenuPic(std::uintptr_t frmHWND, const QImage& pic, bool Stretched, const QString& IgnoreList);
    static QMenuBar* menuBarOf(std::uintptr_t hwnd);
    // The strip held by a picture box (its kept image); H from its scale: the scale height
    // in pixels, or in twips divided by TwipsPerPixelY.
    void SetMenuPic(std::uintptr_t frmHWND, const forms::PictureBox& pic, bool Stretched, const QString& IgnoreList);
    static int stripHeight(const forms::PictureBox& pic);
    // Draws piece n of a strip whose pieces have side nSize into `out` at (0, 0).
    QImage GetCusok(int nSize, const QImage& strip, int n, bool NotStretched) const;
    void FreeMem();
    int GetPictureSize() const { return kMenuCheck; }
    // One item's own pictures: shown while unticked and while ticked.
    void SetPictureToItem(QMenuBar* menuBar, int nomerMenu, int nomerItem, const QPixmap& unchecked,
                          const QPixmap& checked);

    // The parsed ignore list: (menu, item) pairs, 1-based. Throws a type mismatch (13) for an
    // entry without "-" or with parts that are not numbers.
    static std::vector<std::pair<int, int>> parseIgnoreList(const QString& list);
    int pieceCount() const { return counter_; }

private:
    static constexpr int kSlots = 1001;
    std::vector<QPointer<QAction>> items_; // the items that got a piece, by piece number
    int counter_ = 0;
    int checkSize_ = kMenuCheck;
};

} // namespace controls
