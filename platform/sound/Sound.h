#pragma once
// The sound command interface: devices opened on a sound file under an alias, then played,
// paused, stopped, asked for their length, position and mode, and closed. A command is a
// structure, not a string to be parsed: a file path travels as data, whatever characters it
// holds. Each command has the text form of the classic command strings ("open "<path>" alias
// A8C0", "status A8C0 mode"), for records and messages.
//
// Files are decoded with libsndfile (any WAV encoding, FLAC, Ogg Vorbis, ...) and played on
// the default ALSA device by a thread of the device. When there is no audio device, the
// device is a silent sink that keeps real playing time: position and mode run as if it played.
// Times are milliseconds; the clock is vb::clock().monotonicMs().
#include <QString>

#include <cstdint>
#include <functional>

namespace sound {

enum class Verb { Open, Set, Play, Stop, Pause, Close, Status };
enum class StatusItem { Length, Position, Mode };

struct Command {
    Verb verb = Verb::Status;
    QString alias;
    QString path;       // Open: the file
    QString timeFormat; // Set: the time format ("milliseconds")
    StatusItem item = StatusItem::Mode;

    static Command open(const QString& path, const QString& alias);
    static Command setTimeFormat(const QString& alias, const QString& format);
    static Command play(const QString& alias);
    static Command stop(const QString& alias);
    static Command pause(const QString& alias);
    static Command close(const QString& alias);
    static Command status(const QString& alias, StatusItem item);

    // The classic command string of this command.
    QString text() const;
};

// Error numbers of the replies (0 is success).
enum Error : std::uint32_t {
    ErrNone = 0,
    ErrUnknownAlias = 263,   // no device is open under the alias
    ErrFileNotFound = 275,   // the file is not there
    ErrNotSoundFile = 266,   // a folder, or a file libsndfile cannot decode
    ErrAliasInUse = 289,     // a device is open under the alias already
    ErrBadTimeFormat = 285,  // a time format other than milliseconds
    ErrMissingParameter = 417, // an empty alias or path
};

struct Reply {
    std::uint32_t error = ErrNone;
    QString text;      // the return text ("1" for a new device, "1500", "playing")
    QString errorText; // what failed, for the user (empty on success)
    bool ok() const { return error == ErrNone; }
};

// Runs one command. Thread-safe; the devices are shared by the whole process.
Reply send(const Command& command);

// --- seams ----------------------------------------------------------------------------

enum class Output {
    Automatic, // the default ALSA device, the silent sink when it cannot be opened
    Silent,    // always the silent sink (tests, or a user who wants no sound device touched)
};
void setOutput(Output output);
Output output();

// Sees every command with its reply, after it ran. An empty function removes the observer.
using CommandObserver = std::function<void(const Command&, const Reply&)>;
void setCommandObserver(CommandObserver observer);

// Whether the device under the alias plays on a sound card (false for the silent sink and
// for an unknown alias).
bool playsOnDevice(const QString& alias);

} // namespace sound
