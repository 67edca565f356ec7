#pragma once
// The program's five sounds: 0 start, 1 document closed, 2 capture, 3 button click, 4 end.
// `DefSounds` are the files in the program folder's "sounds" folder; `Sounds` are the files
// in use (start-up fills them from the settings "Sound 0" .. "Sound 4" with these defaults).
#include "base/cMusic.h"

#include <QString>

namespace modSounds {

extern QString Sounds[5];
extern QString DefSounds[5];

// Fills DefSounds from the program folder.
void SetDefSounds();

// Plays the file without waiting, when a file or folder of that name exists; the sound that
// plays cuts off the one before. Errors are ignored (a file that cannot be played shows the
// player's boxes).
void PlaySnd(const QString& file);

// The shared player, made on first use; it closes its device when the program ends.
cMusic& MusicPlayer();
// For tests: the shared player's device closed and the player forgotten, so that the next use
// makes a fresh one (no alias yet), as at the program's start.
void resetMusicPlayer();

} // namespace modSounds
