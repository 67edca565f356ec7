#pragma once
// EasyToolBar: a row of up to ten 16 x 16 image buttons, each framed by a raised edge (etched
// while disabled), a grip at the left by which the user drags the toolbar inside its parent,
// and at the right a glyph that pops up a menu with one ticked item per button; unticking an
// item hides the button and closes the gap. The layout string (GetUserConfig/SetUserConfig)
// records the place and the shown buttons. The toolbar is also a container: a host may put
// child widgets on it, which move with it.
//
// Events are raised through forms::dispatchEvent: an error of a handler is reported there
// and goes no further, and the control carries on.
//
// Geometry inside the control is in pixels.
#include "platform/forms/Canvas.h"
#include "platform/forms/PropertyStore.h"
#include "platform/runtime/VbTypes.h"

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>

namespace controls {

class EasyToolBar : public QWidget {
    Q_OBJECT
public:
    explicit EasyToolBar(QWidget* parent = nullptr);

    // Buttons, numbered 1 to 10.
    QPixmap Picture(int n) const;
    void setPicture(int n, const QPixmap& picture);
    QString TextN(int n) const;
    void setTextN(int n, const QString& text);
    vb::Integer Max() const { return vb::Integer(maxIdx_ + 1); }
    void setMax(vb::Integer value);
    bool CanEdit() const { return canEdit_; }
    void setCanEdit(bool v);
    bool CanMove() const { return canMove_; }
    void setCanMove(bool v);
    vb::Integer StepMoveX() const { return stepX_; }
    void setStepMoveX(vb::Integer v);
    vb::Integer StepMoveY() const { return stepY_; }
    void setStepMoveY(vb::Integer v);

    // The host (property store, changed-marks); a toolbar made without one has its own.
    forms::ControlHost& host() const { return *host_; }
    void setHost(forms::ControlHost* h) { host_ = h ? h : &ownHost_; }
    void InitProperties();
    void ReadProperties(const forms::PropertyBag& bag); // sets the state; no rebuild
    void WriteProperties(forms::PropertyBag& bag) const;

    // Text1 ... Text10 as the hosts name them.

    QString GetUserConfig() const;
    void SetUserConfig(QString& Config); // errors of a malformed string go to the caller
    vb::Integer GetActiveBTN() const;
    QString GetActiveBtnText() const;
    void mkBtn();
    void SetEnabled(vb::Integer BtnNom, bool Enabled); // error 9 outside 1 to 10
    bool GetEnabled(vb::Integer BtnNom) const;
    std::uintptr_t hwnd() const;

    // Parts, for hosts and tests.
    QMenu* mEdit() { return &menu_; }
    QAction* mBtn(int i) const { return items_[i]; }
    bool ticked(int n) const { return items_[n - 1]->isChecked(); }
    void setTicked(int n, bool on) { items_[n - 1]->setChecked(on); }
    int hiddenCount() const { return hidden_; }
    int glyphX() const { return glyphX_; }
    QRect slotRect(int s) const { return QRect(slotX_[s], 7, 16, 16); }
    bool slotVisible(int s) const { return slotVisible_[s]; }
    int rebuildCount() const { return rebuilds_; }
    QImage surface() const { return canvas_.Image(); }
    // Every place the toolbar could be moved to by a drag or a layout string, for a toolbar
    // of size w x h in a parent whose client area ends at (R, B). Returns false when the parent
    // is too small, and the toolbar stays.
    static bool clampPlace(int& x, int& y, int w, int h, int R, int B);
    // Snaps a screen coordinate to the grid of a step (no snapping for a zero step).
    static int snap(int q, int step);
    // The hover hit test in client pixels over the ticks of buttons 1 to 10.
    static int hitTest(int x, int y, const std::array<bool, 10>& ticks, int max);
    // The number of the button in slot s: the position of the item where s + 1 ticked items
    // are counted; -1 when there are fewer.
    static int buttonInSlot(int s, const std::array<bool, 10>& ticks);
    // The twenty characters of the layout string.
    static QString formatConfig(int x, int y, const std::array<bool, 10>& ticks);
    std::array<bool, 10> ticks() const;

signals:
    // A left click on an enabled, shown button. Picture is the stored picture: a handler that
    // assigns to it replaces it.
    void BtnClick(vb::Integer nom, const QString& Text, QPixmap& Picture, vb::Integer X, vb::Integer Y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int effectiveMax() const;
    int slotAt(QPoint p) const;
    void moveTo(int x, int y);

    std::array<QPixmap, 10> pictures_;
    std::array<QString, 10> texts_;
    vb::Integer maxIdx_ = 9;
    bool canMove_ = true;
    bool canEdit_ = true;
    vb::Integer stepX_ = 10, stepY_ = 10;
    std::array<bool, 10> enabled_;
    int hidden_ = 0;
    QMenu menu_;
    std::array<QAction*, 10> items_{};
    std::array<int, 10> slotX_{};
    std::array<bool, 10> slotVisible_{};
    std::array<bool, 10> slotEnabled_{};
    std::array<QPixmap, 10> slotPic_;
    int glyphX_ = 0;
    int pressedSlot_ = -1;
    bool glyphPressed_ = false;
    QPoint dragOrigin_{-10, 0};
    forms::Canvas canvas_{this, forms::vbPixels}; // the persistent image
    int rebuilds_ = 0;
    bool inRebuild_ = false;
    forms::ControlHost ownHost_;
    forms::ControlHost* host_ = &ownHost_;
};

} // namespace controls
