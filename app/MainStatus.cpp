// The status line: the 1 ms timer `Timer1` looks at what lies under the pointer and writes the
// strip's text `inf`: a hint for each control of the tool panel, the colour panel and the
// strip, the button hint of a toolbar, the screen colour over the palette, and the position in
// the active picture (with the drag's start while a drag is under way). The same tick drives
// the colour readout and the colour-preview shape of the colour panel.
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/desktop/Instance.h"
#include "platform/forms/Handles.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/ResumeNext.h"

#include <QColor>

namespace app {
vb::Long ColorUnderMouse = -1;
} // namespace app

namespace {

using document::Tool;

QString num(vb::Long v) { return QString::number(v); }

} // namespace

void Main::connectStatusLine()
{
    // The labels and the shape have no window of their own: a point over them belongs to
    // their container (over `inf` the strip, over `labPero` the pen width).
    for (QWidget* w : {static_cast<QWidget*>(inf), static_cast<QWidget*>(labPero), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(Label4),
                       static_cast<QWidget*>(Label5), static_cast<QWidget*>(ShapePicSelColor)})
        forms::setWindowless(w);
    Timer1.onTimer = [this] {
        // The tick expects no failure; should one come, the tick ends there (a report at this
        // rate would stack a box on a box).
        if (loadFinished_) vb::ignoreErrors([this] { Timer1_Timer(); });
    };
}

void Main::Timer1_Timer()
{
    auto text = [this](int n) { return modLanguage::LngText(vb::Integer(n), langSection); };
    const QString toolPrefix = text(14);
    const QString barPrefix = text(15);

    POINT pt{0, 0};
    GetCursorPos(&pt);
    const HWND under = WindowFromPoint(pt);
    app::ColorUnderMouse = static_cast<vb::Long>(GetPixel(desktopDC, pt.x, pt.y));
    if (app::ColorUnderMouse < 0) {
        // The pixel could not be read: a fresh context of the desktop, and nothing else.
        ReleaseDC(desktopHwnd, desktopDC);
        desktopHwnd = desktop::GetDesktopWindow();
        desktopDC = GetDC(desktopHwnd);
        return;
    }
    const vb::Long colour = app::ColorUnderMouse;
    auto fillShape = [this](vb::Long c) {
        const QString css = QStringLiteral("background-color: %1; border: 1px solid black; border-radius: 4px;")
                                .arg(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name());
        if (css != shapeFill_) {
            ShapePicSelColor->setStyleSheet(css);
            shapeFill_ = css;
        }
    };
    auto channels = [this] { return num(shownR) + QStringLiteral(", ") + num(shownG) + QStringLiteral(", ") + num(shownB); };
    auto is = [under](const QWidget* w) { return under != 0 && under == forms::hwndOf(w); };
    auto show = [this](const QString& s) {
        const bool changed = s != inf->text();
        inf->setText(s);
        if (changed) inf->adjustSize();
    };

    if (is(PicSelColor) || is(SysClr)) {
        PrintColorsVal(colour);
        if (colour != -1) fillShape(colour);
        ShapePicSelColor->show();
        show(text(16) + QStringLiteral(" (") + channels() + QStringLiteral(")"));
        return;
    }

    document::frmRis* doc = ActiveDocument();
    const HWND picture = doc ? forms::hwndOf(&doc->im()) : 0;
    // The readout falls back to the primary colour, unless this tick ends in the picture row
    // and shows the screen colour there: it is then drawn once, not twice.
    const bool pictureColour = doc && under == picture && !doc->PleaseNoShoColor && !btnStamp->InFocus() &&
                               !Command1->InFocus();
    if (!pictureColour) PrintColorsVal(vb::Long(clr1->BackColor()));
    if (!doc || doc->PleaseNoShoColor || under != picture) ShapePicSelColor->hide();

    // The hint table, in its order: the first row that holds sets the text.
    if (is(instrumenty)) return show(text(17));
    if (is(addit)) return show(text(18));
    const std::pair<QToolButton*, int> tools[] = {
        {iCirc, 19}, {iFlood, 20}, {iLastik, 21}, {iLine, 22}, {iPenc, 23},  {iPipetka, 24},
        {iRamka, 25}, {iRazm, 26}, {iSel, 27},    {iText, 28}, {iBrizg, 29}, {iStamp, 30},
    };
    for (const auto& [button, n] : tools)
        if (is(button)) return show(toolPrefix + text(n));
    if (is(cveta)) return show(text(31));
    if (is(clr1)) return show(text(32));
    if (is(clr2)) return show(text(33));
    if (is(iWidth) || is(CSize) || is(perorazmer)) return show(text(34));
    if (btnStamp->InFocus()) return show(text(35));
    if (Command1->InFocus()) return show(text(36));
    if (is(iZalivka)) return show(text(37));
    if (is(sbKolvoToch)) {
        // The bar serves the spray and the stamp; with neither the text stays as it was.
        if (iBrizg->isChecked()) show(text(38));
        else if (iStamp->isChecked()) show(text(39));
        return;
    }
    if (is(sbPlosh)) return show(text(40));
    if (is(prntClr)) return show(text(41));
    if (is(men)) return show(text(42));
    if (doc && under == picture) {
        POINT p = pt;
        ScreenToClient(picture, &p);
        if (!doc->PleaseNoShoColor) {
            ShapePicSelColor->show();
            if (colour != -1) fillShape(colour);
            PrintColorsVal(colour);
            return show(text(43) + QStringLiteral("(") + num(p.x) + QStringLiteral(", ") + num(p.y) + QStringLiteral("). ") +
                        text(44) + QStringLiteral(" (") + channels() + QStringLiteral(")"));
        }
        const QString at = text(45) + QStringLiteral(" (") + num(p.x) + QStringLiteral("; ") + num(p.y);
        if (iLine->isChecked() || iCirc->isChecked() || iRamka->isChecked() || iSel->isChecked())
            return show(at + QStringLiteral("), ") + text(46) + QStringLiteral(" (") + num(document::lastX) +
                        QStringLiteral("; ") + num(document::lastY) + QStringLiteral(")"));
        return show(at + QStringLiteral(")."));
    }
    if (is(Shpora)) return show(text(47));
    if (txtTime->UnderMouse()) return show(text(48));
    const std::pair<controls::EasyToolBar*, int> bars[] = {
        {TBFile, 49}, {TBEdit, 50}, {TBZadergka, 51}, {TBCapture, 52}, {TBPicture, 53}};
    for (const auto& [tb, n] : bars) {
        if (under == 0 || under != tb->hwnd()) continue;
        // The delay toolbar has no buttons. The hint is that of the button found once (the
        // toolbar's own GetActiveBtnText would ask the pointer again).
        const vb::Integer button = tb == TBZadergka ? vb::Integer(-1) : tb->GetActiveBTN();
        if (button == -1) return show(barPrefix + text(n));
        return show(tb->TextN(button));
    }
    show(QString());
}
