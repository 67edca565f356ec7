#pragma once
// The desktop's wallpaper: a picture file handed to the desktop the session runs, or, where no
// known desktop paints one, put on the X root window for this session.
//
// The desktop is the first entry of XDG_CURRENT_DESKTOP (a list split by ':') that is known:
//
//   GNOME, Unity, Budgie, Pantheon   gsettings set org.gnome.desktop.background picture-uri
//                                    <file URI>, then picture-uri-dark (its failure alone does
//                                    not count: older schemas lack the key)
//   X-Cinnamon                       gsettings set org.cinnamon.desktop.background picture-uri <URI>
//   MATE                             gsettings set org.mate.background picture-filename <path>
//   XFCE                             xfconf-query -c xfce4-desktop -l, then -p <each property
//                                    ending in /last-image> -s <path>
//   KDE                              plasma-apply-wallpaperimage <path>
//   LXQt / LXDE                      pcmanfm-qt / pcmanfm --set-wallpaper=<path>
//   none of them, or unset           the X root window (SetRootWallpaper)
//
// Each tool runs through shell::RunAndWait with an argument list (no shell), at most 5 s;
// exit status 0 is success. The values for gsettings go as GVariant string literals, so that
// no character of a path is read as syntax. These desktops keep the choice in the user's
// settings: there it lasts beyond the session.
#include <QString>

#include <functional>

namespace desktop {

enum class WallpaperDesktop { Gnome, Cinnamon, Mate, Xfce, Kde, Lxqt, Lxde, Root };

// The desktop of an XDG_CURRENT_DESKTOP value (names compared without regard to case).
WallpaperDesktop wallpaperDesktopOf(const QString& xdgCurrentDesktop);

// The time each tool is given, in milliseconds.
inline constexpr int kWallpaperToolTimeout = 5000;

// Makes the picture file (a BMP) the wallpaper of the desktop of XDG_CURRENT_DESKTOP. False
// when the tool is missing, fails or is too slow, or the root could not take the picture.
bool SetDeskWallpaper(const QString& path);

// Puts the picture file, centred on black (cut where it is larger), as the background of the
// X root window and names its pixmap in _XROOTPMAP_ID and ESETROOT_PMAP_ID, which compositors
// and terminals follow. The pixmap is made on a short-lived connection of its own that closes
// with RetainPermanent: it lasts the X session, nothing is written to disk. A pixmap both
// properties named before is freed first (its client killed, as other root setters do). False
// without a display, for a root visual other than TrueColor at depth 24 or 32, for a file
// that is not a picture, or when the server refuses the pixmap.
bool SetRootWallpaper(const QString& path);

// Tests put their own root setter (an empty function: SetRootWallpaper again).
void setRootSetter(std::function<bool(const QString& path)> setter);

} // namespace desktop
