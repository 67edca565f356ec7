// Main: the commands that open the print dialog, the thumbnail browser, the full-screen view
// and the about box, and the View menu's own Click.
//
// Print and the full-screen view show the picture as the user sees it: a floating selection at
// its place, the document untouched. Reached by their keys without a document they do nothing.
#include "app/Main.h"

#include "app/SaveTarget.h"
#include "app/frmAbout.h"
#include "app/frmBrowse.h"
#include "app/frmFulScr.h"
#include "app/frmPrint.h"
#include "base/API.h"
#include "document/frmRis.h"
#include "platform/forms/Handles.h"

#include <QMenu>
#include <QPointer>

void Main::connectDialogCommands()
{
    menu(QStringLiteral("mPrint")).onClick = [this](int) { mPrint_Click(); };
    menu(QStringLiteral("mObzor")).onClick = [this](int) { mObzor_Click(); };
    menu(QStringLiteral("mFullScr")).onClick = [this](int) { mFullScr_Click(); };
    menu(QStringLiteral("mAbout")).onClick = [this](int) { mAbout_Click(); };
    forms::Menu& view = menu(QStringLiteral("mView"));
    view.onClick = [this](int) { mView_Click(); };
    // The grey state lasts while the menu is shown: afterwards F4 is live again (a disabled
    // item's shortcut would stay dead until the menu opened with a document).
    QObject::connect(view.dropDown(), &QMenu::aboutToHide, this, [this] {
        menu(QStringLiteral("mFullScr")).setEnabled(true);
    });
}

void Main::mView_Click()
{
    menu(QStringLiteral("mFullScr")).setEnabled(ActiveDocument() != nullptr);
    menu(QStringLiteral("mHideAll")).setEnabled(true);
}

void Main::mPrint_Click()
{
    QPointer<document::frmRis> doc(ActiveDocument());
    if (!doc) return;
    SaveTarget target(*doc);
    frmPrint dialog;
    dialog.Show(forms::vbModal, this);
}

void Main::mObzor_Click()
{
    if (!browser) browser = std::make_unique<frmBrowse>(*this);
    if (browser->isLoaded() && browser->isVisible()) {
        browser->raise();
        API::ForceForeground(forms::hwndOf(browser.get()));
        return;
    }
    browser->Show(forms::vbModeless);
}

void Main::mFullScr_Click()
{
    if (!ActiveDocument()) return;
    frmFulScr view(*this);
    view.Show(forms::vbModal);
}

void Main::mAbout_Click()
{
    Tim.setEnabled(false);
    // Main comes back at its place, with its size and state.
    const QByteArray place = saveGeometry();
    const Qt::WindowStates state = windowState();
    hide();
    {
        frmAbout about;
        about.Show(forms::vbModal, this);
    }
    restoreGeometry(place);
    setWindowState(state);
    show();
}
