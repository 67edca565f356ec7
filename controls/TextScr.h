#pragma once
// TextScr: the numeric spin edit. A caption at its left, the borderless box `Te` that takes
// digits only, and two step buttons drawn on the control's own surface (up on the left, down
// on the right). Every change the user makes raises onChange with the text by reference; the
// handler may rewrite it (to clamp it) and the box then shows the rewritten number. Setting
// Text from code raises nothing.
//
// Events are raised through forms::dispatchEvent: an error of a handler is reported there
// and goes no further, and the control carries on.
//
// Geometry inside the control is in twips (15 per pixel).
#include "platform/forms/Canvas.h"
#include "platform/forms/PropertyStore.h"
#include "platform/forms/Timer.h"

#include <QImage>
#include <QLineEdit>
#include <QWidget>
#include <optional>

class QPainter;

namespace controls {

class TextScr : public QWidget {
    Q_OBJECT
public:
    explicit TextScr(QWidget* parent = nullptr);

    // Members.
    bool UnderMouse() const;
    QString Text() const;
    void setText(const QString& text);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    int StepRange() const { return stepRange_; }
    void setStepRange(int step) { stepRange_ = step; }
    int AlignText() const;
    void setAlignText(int align); // 0 left, 1 right, 2 centred

    // Geometry in twips.
    int widthTw() const { return width() * 15; }
    int heightTw() const { return height() * 15; }
    void setSizeTw(int widthTw, int heightTw);
    int teLeftTw() const { return teLeft_; }
    int teWidthTw() const { return teWidth_; }
    int teHeightTw() const { return teHeight_; }

    // Draws the caption, the frame of the box and the step buttons; returns the zone of x.
    int DrawSpin(int xTw, int state);

    // The parts, for hosts and tests.
    QLineEdit* Te() const { return te_; }
    forms::Timer* Timer1() { return &timer1_; }
    QString timerTag() const { return timerTag_; }
    int repeatAccel() const { return repeatAccel_; }
    QImage surface() const { return canvas_.Image(); }
    // One tick of the auto-repeat (the timer's handler).
    void Timer1_Timer();

    // Persistence in the host's property store.
    void ReadProperties(const forms::PropertyBag& bag);
    void WriteProperties(forms::PropertyBag& bag) const;

    // Zones of the step area: 0 left of it, 1 the up button, 2 the down button.
    static int zoneOf(int xTw, int eTw);
    // The next value of a button step or repeat: nearest(v + delta) as a 32-bit integer, or
    // nothing when the text is not a number or the result lies outside the 32-bit range.
    static std::optional<QString> stepText(const QString& text, double delta);
    // The next value of a key step (double precision, floor).
    static QString keyStepText(const QString& text, double delta);

signals:
    // Raised after a change by the user; the handler may rewrite Text.
    void onChange(QString& Text);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void teChange();
    void teKeyDown(int key);
    void setBoxText(const QString& text);
    void stopRepeat();
    void layoutParts();
    int eTw() const;

    QLineEdit* te_;
    forms::Timer timer1_{500, false};
    QString timerTag_ = QStringLiteral("0");
    QString caption_;
    int stepRange_ = 1;
    QString lastText_;
    int repeatAccel_ = 0;
    bool fromCode_ = false;     // Text set by code: the change handling is skipped
    bool inLayout_ = false;
    bool teFocused_ = false;
    bool captured_ = false;     // the hover/step look follows the pointer
    int teLeft_ = 510, teTop_ = 15, teWidth_ = 975, teHeight_ = 225;
    forms::Canvas canvas_{this, forms::vbTwips}; // the persistent image
};

} // namespace controls
