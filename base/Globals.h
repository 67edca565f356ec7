#pragma once
// The shared scratch string of the program: it carries a path into the save-options dialog
// and its results ("OK!", "\-*-/") back, the PSD reader's layer text, the language file's text
// while it loads, and the marker "No End!" that keeps the main window's unload from ending
// the program. It lives at the lowest layer that reads it.
#include <QString>

extern QString strTmp;
