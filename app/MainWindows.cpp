// Main: the Windows menu (arranging, minimising and restoring the document windows, the
// options window), the panel toggle of the View menu and the Help menu's help file, web site
// and mail.
#include "app/MainWindows.h"

#include "app/Main.h"
#include "app/frmOptions.h"
#include "base/API.h"
#include "base/ProjectInfo.h"
#include "platform/forms/Form.h"
#include "platform/runtime/AppPath.h"
#include "platform/shell/Shell.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace app {

bool PanelsHidden = false;

namespace {

using SubList = std::vector<QPointer<QMdiSubWindow>>;

// The height of a document window's title bar (with its upper edge): one cascade step, so
// that the title of every window behind stays in view.
int titleStep(QMdiSubWindow& w)
{
    const int top = w.contentsMargins().top();
    if (top > 0) return top;
    QStyleOptionTitleBar opt;
    opt.initFrom(&w);
    opt.titleBarFlags = w.windowFlags();
    const int h = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, &w);
    return h > 0 ? h : 20;
}

// Raises the windows from the bottom of the stack up, the current one last.
void keepStacking(const SubList& bottomToTop, QMdiSubWindow* current)
{
    for (const auto& w : bottomToTop)
        if (w && w != current) w->raise();
    if (current) current->raise();
}

bool hasControlOrBlank(const QString& s)
{
    for (QChar c : s)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            return true;
    return false;
}

} // namespace

void arrangeSubWindows(QMdiArea& area, int how)
{
    if (how != arrangeCascade && how != arrangeStacked && how != arrangeSideBySide) return;
    SubList shown, minimised; // bottom of the stacking order first
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::StackingOrder)) {
        if (!w || w->isHidden()) continue; // a window on its way out
        (w->isMinimized() ? minimised : shown).emplace_back(w);
    }
    if (shown.empty()) return;
    QPointer<QMdiSubWindow> current = area.currentSubWindow();
    if (!current || std::find(shown.begin(), shown.end(), current) == shown.end()) current = shown.back();

    for (const auto& w : shown)
        if (w && w->isMaximized()) w->showNormal();
    // Making a window normal may change the others; go on with those that are still there.
    shown.erase(std::remove_if(shown.begin(), shown.end(), [](const auto& w) { return !w || w->isMinimized(); }),
                shown.end());
    if (shown.empty()) return;
    if (!current || current->isMinimized()) current = shown.back();

    const QRect r = area.viewport()->rect();
    const int W = r.width();
    int H = r.height();

    SubList order;
    if (how == arrangeCascade) {
        // From the bottom of the stacking order to the current window in front.
        for (const auto& w : shown)
            if (w != current) order.push_back(w);
        order.push_back(current);
        const int n = static_cast<int>(order.size());
        const int step = titleStep(*current);
        const int w = std::max(W - (n - 1) * step, W / 2);
        const int h = std::max(H - (n - 1) * step, H / 2);
        int k = 0;
        for (const auto& sub : order) {
            if (!sub) continue;
            if (k * step + w > W || k * step + h > H) k = 0;
            sub->setGeometry(k * step, k * step, w, h);
            ++k;
        }
    } else {
        // The icons of minimised windows keep their row at the bottom free.
        if (!minimised.empty()) {
            int top = H;
            for (const auto& m : minimised)
                if (m) top = std::min(top, m->y());
            if (top >= H / 2) H = top;
        }
        // The current window first, then the others from the top of the stacking order down.
        order.push_back(current);
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (*it != current) order.push_back(*it);
        const int n = static_cast<int>(order.size());
        for (int i = 0; i < n; ++i) {
            QMdiSubWindow* sub = order[static_cast<size_t>(i)];
            if (!sub) continue;
            if (how == arrangeSideBySide) {
                const int cw = W / n, x = i * cw;
                sub->setGeometry(x, 0, i == n - 1 ? W - x : cw, H);
            } else {
                const int rh = H / n, y = i * rh;
                sub->setGeometry(0, y, W, i == n - 1 ? H - y : rh);
            }
        }
    }
    // A document takes the focus, and with it the front, when it is resized: the current window
    // is made active again, then the stack is put in order (activating reorders it).
    if (current) area.setActiveSubWindow(current);
    keepStacking(how == arrangeCascade ? order : shown, current);
}

bool isSiteAddress(const QString& url)
{
    if (hasControlOrBlank(url)) return false;
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty();
}

bool isMailAddress(const QString& address)
{
    if (address.isEmpty() || address.startsWith(u'-') || hasControlOrBlank(address)) return false;
    static const QString forbidden = QStringLiteral("?&%,;<>\"#");
    for (QChar c : forbidden)
        if (address.contains(c)) return false;
    const qsizetype at = address.indexOf(u'@');
    if (at <= 0 || at != address.lastIndexOf(u'@') || at == address.size() - 1) return false;
    // The host: letters, digits, dots and hyphens.
    for (QChar c : address.mid(at + 1))
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-') return false;
    return true;
}

bool openSite(const QString& url)
{
    if (!isSiteAddress(url)) return false;
    return shell::ShellOpen(url);
}

bool openMail(const QString& address)
{
    if (!isMailAddress(address)) return false;
    return shell::ShellOpen(QStringLiteral("mailto:") + address);
}

} // namespace app

void Main::connectWindowCommands()
{
    menu(QStringLiteral("mKask")).onClick = [this](int) { mKask_Click(); };
    menu(QStringLiteral("mGoriz")).onClick = [this](int) { mGoriz_Click(); };
    menu(QStringLiteral("mVertik")).onClick = [this](int) { mVertik_Click(); };
    menu(QStringLiteral("mSettings")).onClick = [this](int) { mSettings_Click(); };
    menu(QStringLiteral("mMinim")).onClick = [this](int) { mMinim_Click(); };
    menu(QStringLiteral("mVost")).onClick = [this](int) { mVost_Click(); };
    menu(QStringLiteral("mHideAll")).onClick = [this](int) { mHideAll_Click(); };
    menu(QStringLiteral("mHelp")).onClick = [this](int) { mHelp_Click(); };
    menu(QStringLiteral("mPage")).onClick = [this](int) { mPage_Click(); };
    menu(QStringLiteral("mMail")).onClick = [this](int) { mMail_Click(); };
}

void Main::mKask_Click() { app::arrangeSubWindows(*mdi, app::arrangeCascade); }
void Main::mGoriz_Click() { app::arrangeSubWindows(*mdi, app::arrangeSideBySide); }
void Main::mVertik_Click() { app::arrangeSubWindows(*mdi, app::arrangeStacked); }

void Main::mSettings_Click()
{
    // A pending delayed capture is cancelled: it must not fire into the open window.
    Tim.setEnabled(false);
    frmOptions options(*this);
    options.Show(forms::vbModal, this);
}

void Main::mMinim_Click() { subWinSize(2); }
void Main::mVost_Click() { subWinSize(1); }

void Main::subWinSize(int flag)
{
    // From the top of the stacking order down, as the area holds them.
    const QList<QMdiSubWindow*> list = mdi->subWindowList(QMdiArea::StackingOrder);
    const std::vector<QPointer<QMdiSubWindow>> bottomToTop(list.begin(), list.end());
    QPointer<QMdiSubWindow> current = mdi->currentSubWindow();
    if (!current && !list.isEmpty()) current = list.last();
    for (auto it = bottomToTop.rbegin(); it != bottomToTop.rend(); ++it) {
        const QPointer<QMdiSubWindow>& w = *it;
        if (!w || w->isHidden()) continue; // gone, or closing
        if (flag == 2)
            w->showMinimized();
        else if (flag == 1)
            w->showNormal();
    }
    // Each document takes the focus as its size changes: the current window and the order of
    // the stack come back as they were, so that Restore all undoes Minimise all.
    QMdiSubWindow* front = current && !current->isHidden() ? current.data() : nullptr;
    if (front) mdi->setActiveSubWindow(front);
    app::keepStacking(bottomToTop, front);
}

void Main::mHideAll_Click()
{
    if (!app::PanelsHidden) {
        app::PanelsVisible[0] = !addit->isHidden();
        app::PanelsVisible[1] = !Shpora->isHidden();
        addit->hide();
        Shpora->hide();
        instrumenty->hide();
    } else {
        addit->setVisible(app::PanelsVisible[0]);
        Shpora->setVisible(app::PanelsVisible[1]);
        instrumenty->show();
    }
    app::PanelsHidden = !app::PanelsHidden;
    layoutPanels();
}

void Main::mHelp_Click()
{
    // The help file opens when it is there; without it nothing opens and nothing is said.
    const QString help = vb::programPath(QStringLiteral("help.chm"));
    if (QFileInfo(help).isFile()) API::ShellOpen(help, 1);
}

void Main::mPage_Click() { app::openSite(QString::fromUtf8(ProjectInfo::SiteUrl)); }
void Main::mMail_Click() { app::openMail(QString::fromUtf8(ProjectInfo::MailAddress)); }
