#pragma once
// The parameter dialog of a filter plug-in, `frmPlugin`, and what a dialog plug-in keeps
// while it is loaded.
//
// The dialog is a fixed window (title, icon and close box; no minimise or maximise box),
// placed by the window manager and shown modally over the program's active window. OK
// (Enter) reads the parameters and runs the filter inside the click, with the dialog on
// screen and its caption showing the progress; then it sets the result True and closes.
// Cancel (Esc) sets the result False and closes. The close box sets nothing, so `Run` gives
// the result of the previous run again.
//
// A filter loop runs no event loop: a timer, a capture or a click of the program would land
// in the middle of it. The progress captions reach the window system all the same.
#include "platform/forms/Form.h"
#include "platform/gdi/gdi.h"
#include "plugins/frame/Filter.h"
#include "plugins/frame/PlugData.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace frame {

// The module variables of a dialog plug-in: what `Run` was given, and the result.
struct PlugState {
    HDC plugHDC = nullptr;
    int plugW = 0;
    int plugH = 0;
    std::int32_t plugClr[3] = {0, 0, 0}; // 1 and 2 used
    bool plugResult = false;
};

class PluginForm : public forms::Form {
public:
    // `widthTw` x `heightTw`: the dialog's size in twips (wider where the title needs it).
    PluginForm(PlugState& state, const QString& caption, int widthTw, int heightTw,
               const QString& okCaption = QStringLiteral("Ok"));
    ~PluginForm() override;

    QPushButton* btnOk();
    QPushButton* btnCancel();

    void btnOk_Click();
    void btnCancel_Click();

    // Replaces the caption at once (the progress of a running filter).
    void setProgress(const QString& caption);
    // The hooks of a filter run from this dialog: captions to setProgress, a pixel
    // routine's error in a message box with an OK button.
    FilterHooks hooks();

    // The number in a numeric box as OK takes it: an empty box is first set to "10"; a value
    // above 32767 counts as 32767.
    static int numberIn(QLineEdit* box);

    // The dialog's icon, drawn by code.
    static QImage icon();
    // Shows the dialog modally, kept above the program's active window; returns when it
    // has closed.
    void showModal();

protected:
    // The parameter controls (built each time the dialog loads).
    virtual void buildControls() = 0;
    // OK: read the parameters, run the filter on state().plugHDC.
    virtual void runFilter() = 0;

    PlugState& state() { return state_; }
    // Puts a control at a place in twips.
    static void place(QWidget* w, int leftTw, int topTw, int widthTw, int heightTw);
    // The OK and Cancel buttons at a place in twips (each `widthTw` wide, `gapTw` apart).
    void placeButtons(int leftTw, int topTw, int widthTw = 1215, int heightTw = 375, int gapTw = 120);

    void InitializeComponent() override;
    void Form_KeyDown(int& KeyCode, int Shift) override;

private:
    PlugState& state_;
    QString caption_;
    QString okCaption_;
    int widthTw_, heightTw_;
    QPointer<QPushButton> ok_, cancel_;
    bool running_ = false;
};

// The dialog pattern of `Run`: stores the arguments, shows the dialog modally, returns the
// result once it has closed.
template <class Dialog>
bool runDialog(PlugState& s, HDC hDc, int w, int h, std::int32_t clr1, std::int32_t clr2)
{
    s.plugHDC = hDc;
    s.plugW = w;
    s.plugH = h;
    s.plugClr[1] = clr1;
    s.plugClr[2] = clr2;
    Dialog dialog(s);
    dialog.showModal();
    return s.plugResult;
}

// `Run` of a dialog plug-in.
template <class Dialog>
Member dialogRun(PlugState& s)
{
    return runMember([&s](HDC hDc, int w, int h, std::int32_t c1, std::int32_t c2) {
        return runDialog<Dialog>(s, hDc, w, h, c1, c2);
    });
}

} // namespace frame
