/*
 * Loading builds the whole text once, works out from its line breaks how far it must scroll, and
 * then starts the timer. Each tick moves the shared offset on by one and redraws the box from
 * scratch, so a click only has to change the offset and the next tick shows it.
 */
#include "app/frmAbout.h"

#include "base/API.h"
#include "base/Art.h"
#include "base/ProjectInfo.h"
#include "base/modLanguage.h"
#include "platform/forms/FontCharset.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/gdi.h"
#include "platform/runtime/ResumeNext.h"

#include <QStringList>

namespace {
const QString kFormName = QStringLiteral("frmAbout");
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

frmAbout::frmAbout(QWidget* parent) : forms::Form(parent)
{
    setObjectName(kFormName);
    // No border, off the taskbar; placed where the window manager puts new windows.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Grabbo!"));
    // The timer stays off until Form_Load has made the text and the limit that a tick reads.
    Timer1.setEnabled(false);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

frmAbout::~frmAbout() { Timer1.setEnabled(false); }

forms::PictureBox* frmAbout::pic() { touch(); return pic_; }

void frmAbout::InitializeComponent()
{
    setFixedSize(forms::twipsToPixels(4500), forms::twipsToPixels(3000));
    setKeyPreview(true);
    canvas().setScaleMode(forms::vbPixels);
    canvas().setAutoRedraw(true);
    canvas().setPicture(Art::LoadArt(QStringLiteral("About")));
    pic_ = new forms::PictureBox(this);
    pic_->setObjectName(QStringLiteral("pic"));
    pic_->setBorderStyle(0);
    pic_->setScaleMode(forms::vbPixels);
    pic_->setAutoRedraw(true);
    pic_->setBackColor(0x000000);
    pic_->setForeColor(0x00FFFF00);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    pic_->setFont(f);
    forms::setFontCharset(pic_, 204);
    pic_->setGeometry(forms::twipsToPixels(315), forms::twipsToPixels(810), forms::twipsToPixels(3840),
                      forms::twipsToPixels(1695));
    pic_->onClick = [this] { pic_Click(); };
}

void frmAbout::Form_Load()
{
    // Each step stands in its own guard, so one that fails leaves the others to run.
    vb::ignoreErrors([&] { langSection = modLanguage::LngFormIndex(kFormName); });
    vb::ignoreErrors([&] { API::SetTopMost(hWnd(), 1); });
    vb::ignoreErrors([&] { modLanguage::LngApplyFont(this); });
    vb::ignoreErrors([&] {
        auto t = [this](int n) { return modLanguage::LngText(n, langSection); };
        text = QStringLiteral(" Grabbo! ") + QString::number(ProjectInfo::VersionMajor) + u'.' +
               QString::number(ProjectInfo::VersionMinor) + u'.' + QString::number(ProjectInfo::VersionPatch) +
               QStringLiteral(". ") + t(1);
        text += kCrLf + t(2) + QStringLiteral(": ") + QStringLiteral("Tarvelin");
        text += kCrLf + t(3) + QStringLiteral(": ") + QString::fromUtf8(ProjectInfo::MailAddress);
        text += kCrLf + t(4) + QStringLiteral(": ") + QString::fromUtf8(ProjectInfo::SiteUrl);
        text += kCrLf + t(5);
    });
    // The first line already starts with a blank; this gives the lines after each break the same
    // indent.
    vb::ignoreErrors([&] { text.replace(kCrLf, kCrLf + u' '); });
    // One step of 11 pixels for each line break, plus 15. With four breaks the limit is 4 * 11 +
    // 15 = 59, so the offset runs up to 60 and the next tick sets it back to -5.
    vb::ignoreErrors([&] { limit = (text.count(kCrLf) + 1 - 1) * 11 + 15; });
    offset = -5;
    vb::ignoreErrors([&] { Timer1_Timer(); });
    Timer1.setEnabled(true);
}

void frmAbout::Form_Unload(int& Cancel)
{
    (void)Cancel;
    Timer1.setEnabled(false);
}

void frmAbout::Timer1_Timer()
{
    forms::PictureBox& p = *pic_;
    const int w = p.innerWidth(), h = p.innerHeight();
    // The background under the box wipes the last text.
    BitBlt(p.hDC(), 0, 0, w, h, hDC(), p.x(), p.y(), SRCCOPY);
    offset = vb::Integer(offset + 1);
    if (offset > limit + 1) offset = -5;
    p.setCurrentX(0);
    // A negative offset puts the text below the top edge and a positive one above it: -5 starts at
    // y = 5, 30 at y = -30.
    p.setCurrentY(-offset);
    for (const QString& line : text.split(kCrLf)) p.Print(line);
    p.Line(0, 0, w - 1, h - 1, RGB(40, 40, 40), true);
    p.Refresh();
}

void frmAbout::pic_Click()
{
    // An offset of 20 goes back to 5, while 3 would give -12 and is held at the starting value of
    // -5.
    offset = vb::Integer(offset - 15);
    if (offset < -5) offset = -5;
}

void frmAbout::Form_KeyUp(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode == 27 || KeyCode == 13) Unload();
}

void frmAbout::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button != 1) return;
    dragX = vb::Long(X);
    dragY = vb::Long(Y);
}

void frmAbout::Form_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button != 1) return;
    // X and Y are pixels within the window, which moves along with the pointer, so the grab point
    // stays valid for the whole drag. Left and Top count in twips, hence the factor.
    Move(Left() + (X - dragX) * forms::Screen::TwipsPerPixelX, Top() + (Y - dragY) * forms::Screen::TwipsPerPixelY);
    Refresh();
}
