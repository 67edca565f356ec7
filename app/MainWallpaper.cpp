// Main: the wallpaper command. The active picture, or its floating selection, is written as a
// 24-bit BMP file to Grabbo/WEB/Wallpaper/Grabbo!_Welpaper.bmp under $XDG_DATA_HOME (else
// ~/.local/share), folders made as needed, and handed to the desktop (platform/desktop/
// Wallpaper.h). The file is replaced whole or not at all; a failure is told, never hidden.
#include "app/CurPic.h"
#include "app/Main.h"

#include "base/modLanguage.h"
#include "document/frmRis.h"
#include "platform/desktop/Wallpaper.h"
#include "platform/forms/LoadPicture.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/runtime/RuntimeError.h"

#include <QDir>
#include <QFileInfo>

void Main::connectWallpaper()
{
    menu(QStringLiteral("mSetWelp")).onClick = [this](int) { mSetWelp_Click(); };
}

QString Main::WallpaperFile()
{
    // A relative XDG_DATA_HOME is not a valid one and counts as unset.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base) + QStringLiteral("/Grabbo/WEB/Wallpaper/Grabbo!_Welpaper.bmp");
}

void Main::mSetWelp_Click()
{
    document::frmRis* doc = ActiveDocument();
    if (!doc) return;
    forms::PictureBox& target = SetCurPic(*doc);
    const QString file = WallpaperFile();
    try {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder)) vb::Raise(vb::errPathNotFound, QStringLiteral("Wallpaper"));
        forms::SavePicture(target.ImageObject(), file);
    } catch (const vb::RuntimeError& e) {
        vb::Err().Set(e);
        forms::MsgBox(modLanguage::LngText(56, langSection) + QStringLiteral("\r\n") +
                          modLanguage::LngText(55, langSection) + e.description(),
                      forms::vbCritical + forms::vbOKOnly, modLanguage::LngText(11, langSection));
        return;
    }
    if (!desktop::SetDeskWallpaper(file))
        forms::MsgBox(modLanguage::LngText(56, langSection), forms::vbCritical + forms::vbOKOnly,
                      modLanguage::LngText(11, langSection));
}
