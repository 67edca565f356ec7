/*
 * Draws and runs a strip of up to ten picture buttons that can be dragged by a grip and has a menu
 * for hiding buttons. Changes to the buttons end in mkBtn, which packs the ticked ones to the
 * left, draws their borders on canvas_ and fills the slot arrays that paintEvent and slotAt read.
 * Callers number buttons from 1, slots count from 0, and a hidden button shifts those after it, so
 * buttonInSlot translates back. A mouse press records a drag, a glyph press or a slot press, and
 * the release finishes it.
 */
#include "controls/EasyToolBar.h"

#include "controls/ControlColors.h"
#include "platform/forms/Events.h"
#include "platform/forms/Handles.h"
#include "platform/forms/Webdings.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/GdiDraw.h"
#include "platform/gdi/GdiUser.h"
#include "platform/runtime/Conv.h"
#include "platform/runtime/RuntimeError.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace controls {


namespace {
constexpr std::uint32_t kBackColor = 0x8000000Fu; // the control's back colour: button face
constexpr int kTop = 7;
// Slots are 21 pixels apart: slot 0 starts at 21, slot 3 at 84.
int slotLeft(int s) { return 21 + 21 * s; }
constexpr int kTwipsPerPixel = forms::kTwipsPerPixel;

void edge(HDC dc, int l, int t, int r, int b, UINT kind, UINT flags)
{
    RECT rc{l, t, r, b};
    DrawEdge(dc, &rc, kind, flags);
}

void fill(HDC dc, int l, int t, int r, int b, std::uint32_t color)
{
    RECT rc{l, t, r, b};
    // The brush belongs to this function; without the DeleteObject below each call would leak a
    // GDI object.
    HBRUSH brush = CreateSolidBrush(forms::translateColor(color));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}
} // namespace

EasyToolBar::EasyToolBar(QWidget* parent) : QWidget(parent), menu_(QStringLiteral("Редактировать"))
{
    enabled_.fill(true);
    for (int i = 0; i < 10; ++i) {
        QAction* a = menu_.addAction(QStringLiteral("Кнопка %1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this] { mkBtn(); }); // the tick flips itself
        items_[i] = a;
        texts_[i] = a->text();
        slotX_[i] = slotLeft(i);
    }
    // Without tracking, moves arrive just while a button is held, which is all that dragging
    // needs.
    setMouseTracking(false);
    canvas_.setAutoRedraw(true);
    canvas_.setBackColor(kBackColor);
    canvas_.onChanged = [this](const QRect& r) { forms::repaintWidget(this, r); };
    resize(3690 / kTwipsPerPixel, 420 / kTwipsPerPixel);
}

// maxIdx_ is the number of buttons less one. ReadProperties stores it unchecked, so the limit is
// applied here: a stored 14 gives 15, cut to 10.
int EasyToolBar::effectiveMax() const { return std::clamp(int(maxIdx_) + 1, 0, 10); }

QPixmap EasyToolBar::Picture(int n) const { return pictures_.at(n - 1); }
void EasyToolBar::setPicture(int n, const QPixmap& picture)
{
    pictures_.at(n - 1) = picture;
    host_->PropertyChanged(QStringLiteral("Picture%1").arg(n));
    mkBtn();
}
QString EasyToolBar::TextN(int n) const { return texts_.at(n - 1); }
void EasyToolBar::setTextN(int n, const QString& text)
{
    texts_.at(n - 1) = text;
    host_->PropertyChanged(QStringLiteral("Text%1").arg(n));
    mkBtn();
}

void EasyToolBar::setMax(vb::Integer value)
{
    if (value > 10) value = 10;
    if (value < 0) value = 0;
    // Ten buttons are stored as 9 and none as -1, which effectiveMax turns back into 0.
    maxIdx_ = vb::Integer(value - 1);
    mkBtn();
    host_->PropertyChanged(QStringLiteral("Max"));
}

void EasyToolBar::setCanEdit(bool v)
{
    canEdit_ = v;
    mkBtn();
    host_->PropertyChanged(QStringLiteral("CanEdit"));
}

void EasyToolBar::setCanMove(bool v)
{
    canMove_ = v;
    mkBtn();
    host_->PropertyChanged(QStringLiteral("CanMove"));
}

// No mkBtn here or in setStepMoveY: the steps matter to a drag and change nothing in the picture.
void EasyToolBar::setStepMoveX(vb::Integer v)
{
    stepX_ = v;
    host_->PropertyChanged(QStringLiteral("StepMoveX"));
}

void EasyToolBar::setStepMoveY(vb::Integer v)
{
    stepY_ = v;
    host_->PropertyChanged(QStringLiteral("StepMoveY"));
}

namespace {
// A null picture is saved as 0, the same default that reading and writing pass for pictures.
QVariant pictureValue(const QPixmap& p) { return p.isNull() ? QVariant(0) : QVariant(p); }
} // namespace

// The maximum, the move switch and the steps repeat the defaults used by ReadProperties and
// WriteProperties and should change together with them. The texts differ: here they are numbered
// names, there the default is empty.
void EasyToolBar::InitProperties()
{
    maxIdx_ = 9;
    canMove_ = true;
    stepX_ = stepY_ = 10;
    for (int i = 0; i < 10; ++i)
        texts_[i] = QStringLiteral("Кнопка %1").arg(i + 1);
}

// Fills the fields without a rebuild; the values show at the next mkBtn, which showEvent brings
// about.
void EasyToolBar::ReadProperties(const forms::PropertyBag& bag)
{
    for (int n = 1; n <= 10; ++n)
        pictures_[n - 1] = bag.ReadProperty(QStringLiteral("Picture%1").arg(n), 0).value<QPixmap>();
    for (int n = 1; n <= 10; ++n)
        texts_[n - 1] = bag.ReadProperty(QStringLiteral("Text%1").arg(n), QString()).toString();
    maxIdx_ = vb::Integer(bag.ReadProperty(QStringLiteral("Max"), 9).toInt()); // taken unchanged
    canEdit_ = bag.ReadProperty(QStringLiteral("CanEdit"), true).toBool();
    canMove_ = bag.ReadProperty(QStringLiteral("CanMove"), true).toBool();
    stepX_ = vb::Integer(bag.ReadProperty(QStringLiteral("StepMoveX"), 10).toInt());
    stepY_ = vb::Integer(bag.ReadProperty(QStringLiteral("StepMoveY"), 10).toInt());
}

// The defaults have to equal those in ReadProperties, or a value left out because it is the
// default would come back as another one.
void EasyToolBar::WriteProperties(forms::PropertyBag& bag) const
{
    for (int n = 1; n <= 10; ++n)
        bag.WriteProperty(QStringLiteral("Picture%1").arg(n), pictureValue(pictures_[n - 1]), 0);
    for (int n = 1; n <= 10; ++n)
        bag.WriteProperty(QStringLiteral("Text%1").arg(n), texts_[n - 1], QString());
    bag.WriteProperty(QStringLiteral("Max"), int(maxIdx_), 9);
    bag.WriteProperty(QStringLiteral("CanEdit"), canEdit_, true);
    bag.WriteProperty(QStringLiteral("CanMove"), canMove_, true);
    bag.WriteProperty(QStringLiteral("StepMoveX"), int(stepX_), 10);
    bag.WriteProperty(QStringLiteral("StepMoveY"), int(stepY_), 10);
}

std::array<bool, 10> EasyToolBar::ticks() const
{
    std::array<bool, 10> t{};
    for (int i = 0; i < 10; ++i)
        t[i] = items_[i]->isChecked();
    return t;
}

void EasyToolBar::mkBtn()
{
    // The resize below can call mkBtn again through resizeEvent; the flag stops that inner run.
    if (inRebuild_)
        return;
    inRebuild_ = true;
    ++rebuilds_;
    const int max = effectiveMax();
    // The width first (step 4 sets it from the glyph), so the image covers the whole control.
    hidden_ = 0;
    for (int n = 1; n <= max; ++n)
        if (!items_[n - 1]->isChecked())
            ++hidden_;
    const int k = max - hidden_;
    // Follows the last shown button: with ten shown the glyph stands at 20 * 10 + 21 + 12 = 233
    // and the control is 253 wide, with three at 93 and 113. The width is adjusted when editing is
    // on, as the glyph appears just then.
    glyphX_ = 20 * k + slotLeft(0) + 12;
    if (canEdit_ && width() != glyphX_ + 20)
        resize(glyphX_ + 20, height());

    canvas_.resize(width(), height());
    canvas_.Cls();
    const HDC dc = canvas_.hDC();
    slotVisible_.fill(false);
    int hidden = 0;
    for (int n = 1; n <= max; ++n) {
        if (!items_[n - 1]->isChecked()) {
            ++hidden;
            continue;
        }
        // With button 3 hidden, button 4 goes to slot 2. From here pictures_ and enabled_ are
        // indexed by button, the slot arrays by slot.
        const int s = n - 1 - hidden;
        // Also takes back the one-pixel shift that a press gives its slot.
        slotX_[s] = slotLeft(s);
        slotVisible_[s] = true;
        slotPic_[s] = pictures_[n - 1];
        const int l = slotX_[s], t = kTop;
        if (!enabled_[n - 1]) {
            edge(dc, l - 2, t - 2, l + 18, t + 18, EDGE_ETCHED, BF_RECT);
            slotEnabled_[s] = false;
        } else {
            edge(dc, l - 2, t - 2, l + 18, t + 18, EDGE_RAISED, BF_RECT);
            slotEnabled_[s] = true;
        }
    }
    // Slots past the last shown button lose their picture and visible flag, so paintEvent and
    // slotAt pass over them.
    for (int s = k; s < 10; ++s) {
        slotX_[s] = slotLeft(s);
        fill(dc, slotX_[s] - 3, kTop - 3, slotX_[s] + 18, kTop + 18, kBackColor);
        slotVisible_[s] = false;
        slotPic_[s] = QPixmap();
    }
    const int w = width() * kTwipsPerPixel / kTwipsPerPixel;
    const int h = height() * kTwipsPerPixel / kTwipsPerPixel;
    edge(dc, 0, 0, w, h, EDGE_ETCHED, BF_RECT);
    if (canMove_) {
        const int b = (height() * kTwipsPerPixel - 60) / kTwipsPerPixel;
        edge(dc, 6, 4, 11, b, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
    }
    for (int n = 1; n <= 10; ++n) {
        // The menu offers a tick just for buttons within the maximum, under their current texts.
        items_[n - 1]->setVisible(n <= max);
        items_[n - 1]->setText(texts_[n - 1]);
    }
    // A rebuild during a press drops it, since the slot may now hold another button; the release
    // then finds no slot and sends no click.
    pressedSlot_ = -1;
    inRebuild_ = false;
    update();
}

void EasyToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    canvas_.paint(p, 0, 0);
    for (int s = 0; s < 10; ++s) {
        if (!slotVisible_[s] || slotPic_[s].isNull())
            continue;
        // Pictures are painted here and not on canvas_, at slotX_, so a pressed button's picture
        // moves along with its edge. The clip cuts a larger picture to 16 by 16; nothing is
        // scaled.
        QRect r(slotX_[s], kTop, 16, 16);
        p.save();
        p.setClipRect(r);
        p.drawPixmap(r.topLeft(), slotPic_[s]);
        p.restore();
    }
    if (canEdit_) {
        // The menu glyph: "6" in Webdings 9.75 pt, a triangle pointing down.
        forms::drawWebdings(p, QRectF(glyphX_, kTop, 15, 15), QStringLiteral("6"), 9.75, qcolor(0x80000012u));
    }
}

void EasyToolBar::resizeEvent(QResizeEvent*) { mkBtn(); }
void EasyToolBar::showEvent(QShowEvent*) { mkBtn(); }

void EasyToolBar::SetEnabled(vb::Integer BtnNom, bool Enabled)
{
    if (BtnNom < 1 || BtnNom > 10)
        vb::Raise(9);
    if (enabled_[BtnNom - 1] == Enabled)
        return;
    enabled_[BtnNom - 1] = Enabled;
    mkBtn();
}

bool EasyToolBar::GetEnabled(vb::Integer BtnNom) const
{
    if (BtnNom < 1 || BtnNom > 10)
        vb::Raise(9);
    return enabled_[BtnNom - 1];
}

std::uintptr_t EasyToolBar::hwnd() const
{
    return forms::hwndOf(this);
}

// Counts ticked buttons until the slot is reached: with button 2 hidden, slot 1 is button 3. Too
// few ticks give -1.
int EasyToolBar::buttonInSlot(int s, const std::array<bool, 10>& ticks)
{
    int counted = 0;
    for (int i = 0; i < 10; ++i)
        if (ticks[i] && ++counted == s + 1)
            return i + 1;
    return -1;
}

int EasyToolBar::hitTest(int x, int y, const std::array<bool, 10>& ticks, int max)
{
    const int xs = x - 21, ys = y - 7;
    max = std::clamp(max, 0, 10);
    int k = 0;
    for (int n = 1; n <= max; ++n)
        k += ticks[n - 1];
    // The offsets are taken from the first slot's corner. This row test is 17 pixels high, and the
    // width allows 20 pixels for each shown button.
    if (ys < 0 || ys > 16 || xs < 0 || xs >= 20 * k)
        return -1;
    // Offsets 0 to 16 round to slot 0 and 17 to 37 to slot 1, so the gap between two buttons
    // counts as part of the one to its right, save for its first pixel.
    const int s = int(vb::roundHalfEven((xs - 6) / 21.0));
    // A slot past the shown buttons (three or fewer shown) is no button.
    if (s >= k)
        return -1;
    return buttonInSlot(s, ticks);
}

vb::Integer EasyToolBar::GetActiveBTN() const
{
    // Asks for the pointer's present place, so it also works outside a mouse event.
    const QPoint p = mapFromGlobal(QCursor::pos());
    return vb::Integer(hitTest(p.x(), p.y(), ticks(), effectiveMax()));
}

QString EasyToolBar::GetActiveBtnText() const
{
    const int n = GetActiveBTN();
    return n >= 1 && n <= 10 ? texts_[n - 1] : QString();
}

// Five digits for x, five for y, then one digit per button: x 120, y 45 and button 3 hidden give
// "00120000451101111111". SetUserConfig reads the text by these positions.
QString EasyToolBar::formatConfig(int x, int y, const std::array<bool, 10>& ticks)
{
    // The columns are five digits wide: a place outside 0 to 99999 is written at the nearest
    // bound, never with a minus sign or a sixth digit that would shift the ticks.
    x = std::clamp(x, 0, 99999);
    y = std::clamp(y, 0, 99999);
    QString s = vb::Format(x, QStringLiteral("#00000")) + vb::Format(y, QStringLiteral("#00000"));
    for (bool t : ticks)
        s += t ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

QString EasyToolBar::GetUserConfig() const { return formatConfig(x(), y(), ticks()); }

bool EasyToolBar::clampPlace(int& x, int& y, int w, int h, int R, int B)
{
    // A parent too small for the control plus 4 pixels is refused, with x and y untouched. Past
    // this test the right and bottom corrections cannot make a coordinate negative.
    if (w + 4 > R || h + 4 > B)
        return false;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // With a parent 800 wide and a control 253 wide, x = 600 would end at 853, beyond 796, and
    // becomes 544.
    if (x + w > R - 4) x = R - w - 3;
    if (y + h > B - 4) y = B - h - 3;
    return true;
}

// Rounds to the nearest multiple, halves to the even one: with step 10, 47 becomes 50 and 45
// becomes 40. A step of 0 switches snapping off and must not reach the division.
int EasyToolBar::snap(int q, int step)
{
    if (step == 0)
        return q;
    return int(step * vb::roundHalfEven(double(q) / step));
}

void EasyToolBar::moveTo(int x, int y)
{
    if (QWidget* par = parentWidget()) {
        if (!clampPlace(x, y, width(), height(), par->width(), par->height()))
            return;
    }
    move(x, y);
}

void EasyToolBar::SetUserConfig(QString& Config)
{
    if (Config.size() < 10)
        return;
    const int x = vb::CLng(Config.mid(0, 5));
    const int y = vb::CLng(Config.mid(5, 5));
    // A place outside the parent is clamped into it as a drag would clamp it.
    moveTo(x, y);
    const int last = std::min<int>(Config.size(), 20);
    // c is a character position counted from 1: character 11 is the tick of button 1, character 20
    // that of button 10. A shorter text leaves the remaining ticks as they are, and anything after
    // 20 is ignored.
    for (int c = 11; c <= last; ++c)
        items_[c - 11]->setChecked(vb::CInt(Config.mid(c - 1, 1)) != 0);
    // setChecked does not emit triggered, so the rebuild has to be called here, once for all
    // ticks.
    mkBtn();
}

int EasyToolBar::slotAt(QPoint p) const
{
    for (int s = 0; s < 10; ++s)
        if (slotVisible_[s] && QRect(slotX_[s], kTop, 16, 16).contains(p))
            return s;
    return -1;
}

void EasyToolBar::mousePressEvent(QMouseEvent* ev)
{
    const QPoint p = ev->position().toPoint();
    const QRect grip(3, 3, 8, std::max(0, height() - 6));
    // The grip comes first and ends the handling for any mouse button, so a press on it cannot
    // also press a button.
    if (grip.contains(p)) {
        if (ev->buttons() == Qt::LeftButton) {
            const int X = p.x() - grip.left(), Y = p.y() - grip.top();
            // Keeps the place of the grab for mouseMoveEvent. An x of -10 means no drag; the grip
            // yields 3 to 10, so the two cannot be confused.
            dragOrigin_ = QPoint(grip.left() + X, Y);
        }
        return;
    }
    if (canEdit_ && QRect(glyphX_, kTop, 15, 15).contains(p) && ev->button() == Qt::LeftButton) {
        glyphPressed_ = true;
        return;
    }
    const int s = slotAt(p);
    if (s < 0 || !slotEnabled_[s] || ev->button() != Qt::LeftButton)
        return;
    pressedSlot_ = s;
    // The pressed look: the slot moves a pixel to the right and gets a sunken edge. mkBtn undoes
    // both on release.
    slotX_[s] += 1;
    edge(canvas_.hDC(), slotX_[s] - 2, kTop - 2, slotX_[s] + 18, kTop + 18, EDGE_SUNKEN, BF_RECT);
    canvas_.Refresh();
}

void EasyToolBar::mouseMoveEvent(QMouseEvent* ev)
{
    if (ev->buttons() != Qt::LeftButton || dragOrigin_.x() == -10)
        return;
    QWidget* par = parentWidget();
    if (!par)
        return;
    const QPoint pGlobal = ev->globalPosition().toPoint();
    const QPoint q = pGlobal - dragOrigin_;
    // Snapping works on screen coordinates, before the mapping to the parent, so the grid is fixed
    // to the screen. The clamp comes afterwards and may leave the control off the grid at the
    // parent's border.
    const QPoint snapped(snap(q.x(), stepX_), snap(q.y(), stepY_));
    const QPoint c = par->mapFromGlobal(snapped);
    int x = c.x(), y = c.y();
    if (!clampPlace(x, y, width(), height(), par->width(), par->height()))
        return;
    move(x, y);
}

void EasyToolBar::mouseReleaseEvent(QMouseEvent* ev)
{
    const QPoint p = ev->position().toPoint();
    // Release of any mouse button ends a drag, and nothing else is done with that release.
    if (dragOrigin_.x() != -10) {
        dragOrigin_.setX(-10);
        return;
    }
    if (glyphPressed_ && ev->button() == Qt::LeftButton) {
        // Cleared even when the pointer has left the glyph; in that case the menu stays closed.
        glyphPressed_ = false;
        if (QRect(glyphX_, kTop, 15, 15).contains(p))
            menu_.popup(ev->globalPosition().toPoint());
        return;
    }
    if (pressedSlot_ < 0 || ev->button() != Qt::LeftButton)
        return;
    // Copied first because mkBtn resets pressedSlot_ to -1.
    const int s = pressedSlot_;
    slotX_[s] = slotLeft(s);
    mkBtn();
    // Tested against the slot's resting place; letting go outside it cancels the click.
    const bool inside = QRect(slotX_[s], kTop, 16, 16).contains(p);
    if (!inside)
        return;
    const int n = buttonInSlot(s, ticks());
    if (n < 1)
        return;
    const int x = p.x() - slotX_[s], y = p.y() - kTop;
    // Sent last, when the button is already drawn raised again. The handler gets the button
    // number, not the slot, and a position counted from 1, so 1 to 16 each way.
    forms::dispatchEvent([&] { emit BtnClick(vb::Integer(n), texts_[n - 1], pictures_[n - 1], vb::Integer(x + 1), vb::Integer(y + 1)); });
}

} // namespace controls
