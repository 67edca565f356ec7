#pragma once
// A sound player on the sound command interface: one device at a time, opened under an alias
// made of the seconds since midnight. Failures of most commands are shown in a box.
#include "platform/runtime/VbTypes.h"
#include "platform/sound/Sound.h"

#include <QString>

class cMusic {
public:
    cMusic() = default;
    ~cMusic(); // closes the device
    cMusic(const cMusic&) = delete;
    cMusic& operator=(const cMusic&) = delete;

    // The short form of a path: the path itself when the file is there, else empty.
    QString GetShortPath(const QString& file);
    // Sends one command; a failure shows the error box unless noErrors is True, and gives "".
    // The reply text has its NUL characters removed.
    QString mci(const sound::Command& command, vb::Boolean& noErrors);
    // Opens the file under a new alias and sets the time format; True when the open worked.
    bool musicLoad(const QString& file);
    void musicClose();
    void musicPlay();
    void musicStop();
    void musicPause();
    vb::Long musicLength();   // milliseconds
    vb::Long musicPosition(); // milliseconds
    bool musicIsPl();         // true exactly while playing

    const QString& alias() const { return alias_; }

    // The title of the error box.
    static const QString kErrorTitle;

private:
    QString send(const sound::Command& command, bool silent);
    vb::Long number(const sound::Command& command);

    QString alias_;
};
