#pragma once
// The pieces of the window and help commands that stand on their own: arranging the document
// windows of an MDI area, and the checks of the project's web site and mail address before
// they go to the desktop's opener.
#include <QString>

class QMdiArea;

namespace app {

// The arrange values of the Windows menu.
enum ArrangeValue : int {
    arrangeCascade = 0,     // one size for all, one title-bar step right and down each
    arrangeStacked = 1,     // one above another, in rows over the full width
    arrangeSideBySide = 2,  // side by side, in columns over the full height
};

// Arranges the document windows of the area that are not minimised. A maximised window is
// made normal first; minimised ones stay where the area keeps its icons, and tiling leaves
// their row free. The current window comes first (leftmost, topmost) or, in the cascade,
// in front; the others follow the stacking order. Any other value does nothing.
void arrangeSubWindows(QMdiArea& area, int how);

// An http:// or https:// address with a host and no blank or control character.
bool isSiteAddress(const QString& url);
// A bare mail address "name@host": no "?", "&", "%", blank, control character, comma,
// semicolon, angle bracket or quote, and no leading "-". Such a text cannot carry mail
// headers or a second recipient into "mailto:".
bool isMailAddress(const QString& address);

// Open the site, or a new mail to the address, with the desktop's opener; a value that fails
// its check opens nothing and says nothing. True when something was handed on.
bool openSite(const QString& url);
bool openMail(const QString& address);

} // namespace app
