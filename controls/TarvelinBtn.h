#pragma once
// TarvelinBtn: the owner-drawn push button. A caption with an optional picture in one of
// seven positions, a background that changes while the pointer is over the button (found by
// a polling timer), a 3-D border of four lines, a dotted focus box, a pressed look that moves
// the caption and picture, and a disabled look with an embossed picture.
//
// Events are raised through forms::dispatchEvent: an error of a handler is reported there
// and goes no further, and the control carries on.
//
// Positions and sizes inside the control are in twips (15 per pixel); line widths in pixels.
#include "platform/forms/Canvas.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/Timer.h"
#include "platform/runtime/VbTypes.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdint>

namespace controls {

class TarvelinBtn : public QWidget {
    Q_OBJECT
public:
    explicit TarvelinBtn(QWidget* parent = nullptr);

    // Public members.
    bool InFocus() const { return inFocus_; }
    void setInFocus(bool); // read-only: error 387 in design mode, a message box at run time
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t c);
    std::uint32_t ActColor() const { return actColor_; }
    void setActColor(std::uint32_t c);
    std::uint32_t DisablColor() const { return disablColor_; }
    void setDisablColor(std::uint32_t c);
    QString Caption() const { return caption_; }
    void setCaption(const QString& c);
    forms::Font Font() const { return captionFont_; }
    void setFont(const forms::Font& f);
    bool FontStrikethru() const { return captionFont_.Strikethru; }
    void setFontStrikethru(bool v);
    QString FontName() const { return captionFont_.Name; }
    void setFontName(const QString& v);
    float FontSize() const { return captionFont_.Size; }
    void setFontSize(double v);
    bool FontBold() const { return captionFont_.Bold; }
    void setFontBold(bool v);
    bool FontItalic() const { return captionFont_.Italic; }
    void setFontItalic(bool v);
    bool FontUnderline() const { return captionFont_.Underline; }
    void setFontUnderline(bool v);
    QPixmap Picture() const { return tPic_; }
    void setPicture(const QPixmap& p);
    std::int32_t PicPosition() const { return picPosition_; }
    void setPicPosition(std::int32_t v);
    std::uint32_t TextColor() const { return textColor_; }
    void setTextColor(std::uint32_t c);
    std::uint32_t FocusRectColor() const { return focusRectColor_; }
    void setFocusRectColor(std::uint32_t c);
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool on);
    bool obem() const { return obem_; }
    void setObem(bool v);
    vb::Integer UpdInterval() const { return vb::Integer(timer1_.Interval()); }
    void setUpdInterval(vb::Integer ms);
    void vniz();
    void vverh();
    void Refresh() { update(); }
    void Size(double widthTw, double heightTw);

    // The host: its property store, its ambient flags, the changed-marks. A control made
    // without one has a host of its own (run time, the application's font as ambient font).
    forms::ControlHost& host() const { return *host_; }
    void setHost(forms::ControlHost* h) { host_ = h ? h : &ownHost_; }
    bool userMode() const { return host_->UserMode(); }
    void setUserMode(bool on) { host_->setUserMode(on); }
    // New in a designer, loading and saving.
    void InitProperties();
    void ReadProperties(const forms::PropertyBag& bag);
    void WriteProperties(forms::PropertyBag& bag) const;

    // The relayout (the Show handler) and the hover poll, also for hosts and tests.
    void relayout();
    void Timer1_Timer();
    forms::Timer* Timer1() { return &timer1_; }
    forms::Timer* upd() { return &upd_; }

    // The look, for tests and the gallery: positions in twips.
    double widthTw() const { return width() * 15.0; }
    double heightTw() const { return height() * 15.0; }
    double captionLeft() const { return capLeft_; }
    double captionTopNow() const { return capTop_; }
    double captionTop() const { return captionTop_; }
    double captionWidth() const;
    double captionHeight() const;
    std::uint32_t currentBack() const { return back_; }
    std::uint32_t captionColor() const { return captionColor_; }
    bool linesVisible() const { return linesVisible_; }
    bool pressedLook() const { return line1Dark_; }
    bool isPressed() const { return isPressed_; }
    bool hasFocusFlag() const { return hasFocus_; }
    struct PicGeom {
        bool moved = false;
        bool stretch = false;
        double left = 0, top = 0;
        bool resized = false;
        double width = 0, height = 0;
    };
    PicGeom picGeom() const { return pic_; }
    QImage shownPicture() const { return picShown_; }

    // The caption's top in the released look.
    static double captionTopFor(bool picShown, int picPosition, double heightTw, double picHeightTw,
                                double captionHeightTw);
    // Where PlacePic puts the picture; `pressed` is the state "Click".
    static PicGeom placePic(bool pressed, int picPosition, double widthTw, double heightTw, double capLeft,
                            double capTop, double capW, double capH, double picW, double picH,
                            double captionTop);

    // Seam for tests: whether the pointer is over the control (default: the widget under
    // the pointer is the control or one of its parts).
    static void setPointerProbe(bool (*probe)(const QWidget*));

signals:
    void Click();
    void DblClick();
    void KeyPress(vb::Integer& KeyAscii);
    void KeyUp(vb::Integer& KeyCode, vb::Integer& Shift);
    void KeyDown(vb::Integer& KeyCode, vb::Integer& Shift);
    void MouseUp(vb::Integer& Button, vb::Integer& Shift, float& X, float& Y);
    void MouseDown(vb::Integer& Button, vb::Integer& Shift, float& X, float& Y);
    void MouseMove(vb::Integer& Button, vb::Integer& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void resizeHandler();
    void setTimer1(bool on);
    bool overFon(const QPointF& p) const;
    void PlacePic(bool pressed);
    void buildDisabledLook();
    void mouseArgs(QMouseEvent* ev, vb::Integer& button, vb::Integer& shift, float& x, float& y) const;
    void setCaptionPos(double left, double top) { capLeft_ = left; capTop_ = top; update(); }
    double centre() const { return (widthTw() - 10 - captionWidth()) / 2; }

    std::uint32_t backColor_ = 0x8000000Fu;
    std::uint32_t actColor_ = 14671839u;
    std::uint32_t disablColor_ = 0x80000011u;
    std::int32_t picPosition_ = 0;
    std::uint32_t textColor_ = 0;
    std::uint32_t focusRectColor_ = 0xFFC0C0u;
    bool obem_ = true;
    bool inFocus_ = false;
    bool isPressed_ = false;
    bool hasFocus_ = false;
    double captionTop_ = 0;
    QString caption_ = QStringLiteral("CoolBtn");
    QFont qfont() const;
    forms::Font captionFont_;
    forms::Font ownFont_; // the control's own font
    forms::ControlHost ownHost_;
    forms::ControlHost* host_ = &ownHost_;
    QPixmap tPic_;
    QImage picShown_;
    PicGeom pic_{false, false, 120, 0, false, 495, 495};
    double capLeft_ = 0, capTop_ = 0;
    std::uint32_t back_ = 0x80000005u;
    std::uint32_t captionColor_ = 0;
    bool linesVisible_ = true;
    bool line1Dark_ = false;
    bool focusBox_ = false;
    bool fonPressed_ = false;
    bool afterDblClick_ = false;
    forms::Canvas pole_{nullptr, forms::vbPixels}; // Pole: scratch for the disabled picture
    forms::Timer upd_{1, false};
    forms::Timer timer1_{200, false};
};

} // namespace controls
