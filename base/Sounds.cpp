/*
 * Plays one sound at a time through a single shared player, made on first use and kept until it is
 * reset or the program ends. Each playback closes the old device, loads the new file and starts
 * it, in that order.
 */
#include "base/Sounds.h"

#include "platform/runtime/AppPath.h"
#include "platform/runtime/ResumeNext.h"

#include <QFileInfo>
#include <memory>

namespace modSounds {

QString Sounds[5];
QString DefSounds[5];

void SetDefSounds()
{
    static const char* names[5] = {"Run.wav", "Close.wav", "Capture.wav", "Click.wav", "End.wav"};
    for (int i = 0; i < 5; ++i) DefSounds[i] = vb::programPath(QStringLiteral("sounds/") + QLatin1String(names[i]));
}

namespace {
std::unique_ptr<cMusic>& playerSlot()
{
    static std::unique_ptr<cMusic> player;
    return player;
}
} // namespace

cMusic& MusicPlayer()
{
    std::unique_ptr<cMusic>& player = playerSlot();
    if (!player) player = std::make_unique<cMusic>();
    return *player;
}

void resetMusicPlayer() { playerSlot().reset(); }

void PlaySnd(const QString& file)
{
    vb::ResumeNext next;
    bool exists = false;
    next([&] { exists = !file.isEmpty() && QFileInfo::exists(file); });
    if (!exists) return;
    // Closing must come before musicLoad, which replaces the alias the old device was opened
    // under.
    next([&] { MusicPlayer().musicClose(); });
    next([&] { MusicPlayer().musicLoad(file); });
    next([&] { MusicPlayer().musicPlay(); });
}

} // namespace modSounds
