// What a document window reads and calls of the main window.
#include "app/Main.h"

#include "document/frmRis.h"
#include "platform/desktop/Capture.h"
#include "platform/desktop/Desktop.h"
#include "platform/forms/Handles.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>

bool Main::ToolValue(document::Tool t) { return toolButtons[static_cast<int>(t)]->isChecked(); }
int Main::PenWidth() { return iWidth->DrawWidth(); }
bool Main::FillChecked() { return iZalivka->isChecked(); }
int Main::SprayDots() { return sbKolvoToch->value(); }
int Main::SprayArea() { return sbPlosh->value(); }
forms::PictureBox& Main::PicStamp() { return *PicStampBox; }
QImage Main::CursorPicture(document::CursorImage c) { return cursorImages[static_cast<int>(c)]; }

vb::Long Main::Clr1() { return vb::Long(clr1->BackColor()); }
vb::Long Main::Clr2() { return vb::Long(clr2->BackColor()); }
void Main::setClr1(vb::Long colour) { clr1->setBackColor(uint32_t(colour)); }
void Main::setClr2(vb::Long colour) { clr2->setBackColor(uint32_t(colour)); }

forms::PictureBox& Main::tempPic() { return *tempPicBox; }
std::vector<QPointer<document::frmRis>>& Main::docs() { return docs_; }
int& Main::DocTop() { return docTop_; }
QMdiArea* Main::MdiArea() { return mdi; }

document::frmRis* Main::ActiveDocument()
{
    QMdiSubWindow* sub = mdi->currentSubWindow();
    if (!sub) return nullptr;
    // A window that has been unloaded and waits to go is none: touching it would load it again.
    auto* doc = dynamic_cast<document::frmRis*>(sub->widget());
    return doc && doc->isLoaded() ? doc : nullptr;
}

// Save and OpenPic are file commands (MainFile.cpp).

void Main::PopupToolsMenu() { menu(QStringLiteral("mInstrum")).PopupMenu(this); }
void Main::PopupEditMenu() { menu(QStringLiteral("mEdit")).PopupMenu(this); }
void Main::setUndoEnabled(bool on) { menu(QStringLiteral("mUndo")).setEnabled(on); }
void Main::setRedoEnabled(bool on) { menu(QStringLiteral("mRedo")).setEnabled(on); }

QWidget* Main::MainWidget() { return this; }
QImage Main::MainIcon() { return windowIcon().pixmap(32, 32).toImage(); }
void Main::setMainCaption(const QString& caption) { setWindowTitle(caption); }
int Main::MainWindowState() { return WindowState(); }
void Main::setMainWindowState(int state) { setWindowState(state); }
bool Main::optRestore() { return app::optRestore; }
bool Main::MainIsForeground() { return isActiveWindow(); }

// The capture layer's key states are the desktop's (the X server's keymap), whatever window
// has the keyboard: an open popup menu grabs it.
bool Main::CtrlKeyDown() { return desktop::captureSource().GetAsyncKeyState(17) != 0; }

// Escape reaches only the open popup; with none open nothing is sent, since a key sent to the
// active window would reach the control that has the focus.
void Main::ClosePopup()
{
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}
