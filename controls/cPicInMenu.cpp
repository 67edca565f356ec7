/*
 * Puts pictures cut from a horizontal strip on the entries of a window's drop-down menus, in menu
 * order. The overloads that take a window handle look up its menu bar and pass on to the QMenuBar
 * overload, which parses the ignore list, removes the icons of the previous call and then walks
 * the menus. items_ remembers the actions given strip pictures, and counter_ is the next piece to
 * cut. SetPictureToItem works apart from this bookkeeping and sets the icon of a single entry.
 */
#include "controls/cPicInMenu.h"

#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QAction>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>

namespace controls {

// "1-2,3-4" gives the pairs {1, 2} and {3, 4}, menu first, both counted from 1. Empty entries are
// kept by the split, so a trailing comma has no dash and ends in error 13.
std::vector<std::pair<int, int>> cPicInMenu::parseIgnoreList(const QString& list)
{
    std::vector<std::pair<int, int>> out;
    if (list.isEmpty())
        return out;
    for (const QString& entry : list.split(QLatin1Char(','))) {
        const int dash = entry.indexOf(QLatin1Char('-'));
        if (dash < 0)
            vb::Raise(13);
        // CDbl accepts blanks around the number and leading zeros; anything else is error 13.
        const double m = vb::CDbl(entry.left(dash));
        const double i = vb::CDbl(entry.mid(dash + 1));
        out.emplace_back(int(m), int(i));
        if (double(int(m)) != m || double(int(i)) != i)
            out.back() = {-1, -1}; // a fractional position names no item
    }
    return out;
}

QImage cPicInMenu::GetCusok(int nSize, const QImage& strip, int n, bool NotStretched) const
{
    // A piece beyond the strip's right edge shows as transparent.
    QImage piece = strip.convertToFormat(QImage::Format_ARGB32).copy(n * (nSize + 1) + 1, 0, nSize, nSize);
    if (NotStretched)
        return piece;
    // checkSize_ must have been set by the caller, as SetMenuPic does before its loop.
    return piece.scaled(checkSize_, checkSize_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void cPicInMenu::FreeMem()
{
    // The pointers turn null when an action is destroyed, so menus may be rebuilt between calls.
    for (const QPointer<QAction>& a : items_)
        if (a)
            a->setIcon(QIcon());
    items_.clear();
}

void cPicInMenu::SetMenuPic(QMenuBar* menuBar, const QImage& pic, bool Stretched, const QString& IgnoreList, int stripH)
{
    // Check the whole list first, so that a bad one changes nothing.
    const auto ignored = parseIgnoreList(IgnoreList);
    // Positions here count from 0, those in the list from 1.
    auto isIgnored = [&](int m, int i) {
        for (const auto& e : ignored)
            if (e.first == m + 1 && e.second == i + 1)
                return true;
        return false;
    };
    FreeMem();
    counter_ = 0;
    checkSize_ = GetPictureSize();
    // A negative stripH means that the picture's own height is the piece size.
    const int H = stripH >= 0 ? stripH : pic.height();
    if (!menuBar)
        return;
    const QList<QAction*> bar = menuBar->actions();
    for (int m = 0; m < bar.size(); ++m) {
        QMenu* dropDown = bar[m]->menu();
        if (!dropDown)
            continue;
        const QList<QAction*> items = dropDown->actions();
        for (int i = 0; i < items.size(); ++i) {
            QAction* item = items[i];
            // Skipped entries use up no piece, so the next entry gets it. Separators are actions
            // too: they count as positions and take a piece unless listed.
            if (isIgnored(m, i) || item->menu())
                continue;
            // Entries handled before this error keep their icons and stay in items_, so the next
            // FreeMem clears them.
            if (counter_ >= kSlots)
                vb::Raise(9);
            const QImage piece = GetCusok(H, pic, counter_, !Stretched);
            // The piece shows while the item is not ticked; a ticked item shows nothing.
            QIcon icon;
            icon.addPixmap(QPixmap::fromImage(piece), QIcon::Normal, QIcon::Off);
            QPixmap none(piece.size());
            none.fill(Qt::transparent);
            icon.addPixmap(none, QIcon::Normal, QIcon::On);
            item->setIcon(icon);
            items_.push_back(item);
            ++counter_;
        }
    }
}

QMenuBar* cPicInMenu::menuBarOf(std::uintptr_t hwnd)
{
    QWidget* w = forms::widgetOf(hwnd);
    if (!w)
        return nullptr;
    // menuWidget is asked because QMainWindow::menuBar would create an empty bar where there is
    // none.
    if (auto* main = qobject_cast<QMainWindow*>(w))
        return main->menuWidget() ? qobject_cast<QMenuBar*>(main->menuWidget()) : nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(w))
        return bar;
    return w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

void cPicInMenu::SetMenuPic(std::uintptr_t frmHWND, const QImage& pic, bool Stretched, const QString& IgnoreList)
{
    QMenuBar* bar = menuBarOf(frmHWND);
    if (!bar) {
        parseIgnoreList(IgnoreList); // a bad list still fails, and changes nothing
        FreeMem();
        counter_ = 0;
        return;
    }
    SetMenuPic(bar, pic, Stretched, IgnoreList);
}

int cPicInMenu::stripHeight(const forms::PictureBox& pic)
{
    // Any scale mode other than pixels is read as twips: at 15 twips per pixel, 240 becomes 16.
    const double h = pic.ScaleMode() == forms::vbPixels ? pic.ScaleHeight() : pic.ScaleHeight() / forms::Screen::TwipsPerPixelY;
    return int(vb::roundHalfEven(h));
}

void cPicInMenu::SetMenuPic(std::uintptr_t frmHWND, const forms::PictureBox& pic, bool Stretched, const QString& IgnoreList)
{
    const QImage strip = pic.canvas().Image();
    QMenuBar* bar = menuBarOf(frmHWND);
    if (!bar) {
        parseIgnoreList(IgnoreList);
        FreeMem();
        counter_ = 0;
        return;
    }
    SetMenuPic(bar, strip, Stretched, IgnoreList, stripHeight(pic));
}

// Menu and item count from 1, and a position that does not exist is ignored. The action is not
// added to items_, so FreeMem leaves this icon alone unless the entry also got a strip picture.
void cPicInMenu::SetPictureToItem(QMenuBar* menuBar, int nomerMenu, int nomerItem, const QPixmap& unchecked,
                                  const QPixmap& checked)
{
    checkSize_ = GetPictureSize();
    if (!menuBar)
        return;
    const QList<QAction*> bar = menuBar->actions();
    if (nomerMenu < 1 || nomerMenu > bar.size() || !bar[nomerMenu - 1]->menu())
        return;
    const QList<QAction*> items = bar[nomerMenu - 1]->menu()->actions();
    if (nomerItem < 1 || nomerItem > items.size())
        return;
    QIcon icon;
    icon.addPixmap(unchecked, QIcon::Normal, QIcon::Off);
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    items[nomerItem - 1]->setIcon(icon);
}

} // namespace controls
