/*
 * Runs a filter from a modal dialog and leaves the outcome in the PlugState it shares with
 * runDialog. This base class makes the window, the buttons and the progress caption; a derived
 * dialog adds its controls in buildControls and does its work in runFilter. Mouse clicks and keys
 * end in the same two click handlers, which set plugResult and unload the form, and running_ makes
 * both ignore input while a filter works.
 */
#include "plugins/frame/PluginForm.h"

#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/WindowFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace frame {

namespace {
int px(int twips) { return forms::twipsToPixels(twips); }
} // namespace

// Only stores values and sets window properties: buildControls is virtual and cannot reach the
// derived class from here, so controls wait for InitializeComponent.
PluginForm::PluginForm(PlugState& state, const QString& caption, int widthTw, int heightTw, const QString& okCaption)
    : state_(state), caption_(caption), okCaption_(okCaption), widthTw_(widthTw), heightTw_(heightTw)
{
    setObjectName(QStringLiteral("frmPlugin"));
    setWindowFlags(Qt::Dialog);
    setKeyPreview(true);
}

PluginForm::~PluginForm() = default;

QPushButton* PluginForm::btnOk()
{
    // Comes before the read because ok_ is null until InitializeComponent has made the button.
    touch();
    return ok_;
}

QPushButton* PluginForm::btnCancel()
{
    touch();
    return cancel_;
}

void PluginForm::InitializeComponent()
{
    // The dialog's size, made wider where its title would not fit in the title bar.
    const int designWidth = px(widthTw_);
    resize(std::max(designWidth, forms::titleBarWidth(caption_)), px(heightTw_));
    forms::setFixedDialogFrame(this);
    setWindowTitle(caption_);
    setIcon(icon());
    ok_ = new QPushButton(okCaption_, this);
    ok_->setObjectName(QStringLiteral("btnOk"));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    // Keeps Qt from choosing a default button itself; Form_KeyDown decides what Enter does.
    for (QPushButton* b : {ok_.data(), cancel_.data()}) b->setAutoDefault(false);
    QObject::connect(ok_, &QPushButton::clicked, this, [this] { forms::dispatchEvent([this] { btnOk_Click(); }); });
    QObject::connect(cancel_, &QPushButton::clicked, this,
                     [this] { forms::dispatchEvent([this] { btnCancel_Click(); }); });
    // The derived dialog places the buttons for the design width, so they are shifted only
    // afterwards: designed 300 pixels wide but widened to 340 for the title, both move 40 to the
    // right.
    buildControls();
    // The buttons keep their place against the right edge.
    for (QPushButton* b : {ok_.data(), cancel_.data()}) b->move(b->x() + width() - designWidth, b->y());
}

void PluginForm::showModal()
{
    touch();
    if (QWidget* active = QApplication::activeWindow(); active && active != this) {
        winId(); // the window exists now, so it can be told whom it belongs to
        if (windowHandle() && active->windowHandle()) windowHandle()->setTransientParent(active->windowHandle());
    }
    Show(forms::vbModal);
}

void PluginForm::btnOk_Click()
{
    if (running_) return;
    running_ = true;
    // Clears running_ even when runFilter throws; plugResult then keeps its old value and Unload
    // is not reached.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{running_};
    runFilter();
    state_.plugResult = true;
    // Cleared by hand as well, since done would do it only after Unload has returned.
    running_ = false;
    Unload();
}

void PluginForm::btnCancel_Click()
{
    if (running_) return;
    state_.plugResult = false;
    Unload();
}

void PluginForm::Form_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == 13) { // Enter: the default button, or the button that has the focus
        KeyCode = 0;
        // Enter cancels only while Cancel has the focus; from any other control it runs the
        // filter.
        if (cancel_ && cancel_->hasFocus()) btnCancel_Click();
        else btnOk_Click();
    } else if (KeyCode == 27) { // Esc: the cancel button
        KeyCode = 0;
        btnCancel_Click();
    }
}

void PluginForm::setProgress(const QString& caption) { forms::setCaptionNow(this, caption); }

FilterHooks PluginForm::hooks()
{
    FilterHooks h;
    // Captures this, so the hooks must not be used after the dialog is gone.
    h.caption = [this](const QString& c) { setProgress(c); };
    h.error = [](const QString& d) { forms::MsgBox(d, forms::vbOKOnly); };
    return h;
}

int PluginForm::numberIn(QLineEdit* box)
{
    // Written into the box, not just returned, so the user sees the value used; the text is read
    // again below.
    if (box->text().isEmpty()) box->setText(QStringLiteral("10"));
    bool ok = false;
    const qlonglong v = box->text().toLongLong(&ok);
    if (!ok || v < 0) return 0; // the box holds digits only
    return v > 32767 ? 32767 : static_cast<int>(v);
}

void PluginForm::place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw)
{
    w->setGeometry(px(leftTw), px(topTw), px(widthTw), px(heightTw));
}

// Needs both buttons to exist, so call it from buildControls or later. With the default sizes and
// leftTw 120, Cancel starts at 120 + 1215 + 120 = 1455 twips.
void PluginForm::placeButtons(int leftTw, int topTw, int widthTw, int heightTw, int gapTw)
{
    place(ok_, leftTw, topTw, widthTw, heightTw);
    place(cancel_, leftTw + widthTw + gapTw, topTw, widthTw, heightTw);
}

QImage PluginForm::icon()
{
    // A picture frame with a blurred stroke across it and a small funnel: a filter.
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before anything is drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(40, 40, 90), 1.5));
    p.setBrush(QColor(250, 250, 255));
    p.drawRect(QRectF(2.5, 4.5, 22, 18));
    QLinearGradient g(3, 5, 24, 22);
    g.setColorAt(0, QColor(255, 120, 40));
    g.setColorAt(0.5, QColor(250, 220, 60));
    g.setColorAt(1, QColor(60, 160, 240));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(4, 6, 19, 15));
    // Drawn last, so the funnel covers the lower right corner of the frame.
    QPainterPath funnel;
    funnel.moveTo(16, 16);
    funnel.lineTo(30, 16);
    funnel.lineTo(25, 23);
    funnel.lineTo(25, 30);
    funnel.lineTo(21, 28);
    funnel.lineTo(21, 23);
    funnel.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1.2));
    p.setBrush(QColor(90, 200, 110));
    p.drawPath(funnel);
    return img;
}

} // namespace frame
