/*
 * Runs commands on open sounds, each known by an alias, decoding with libsndfile and playing
 * through ALSA. send hands a command to run, which opens, closes or looks up a Device in the
 * shared Engine, and then shows the command and its reply to the observer. A Device on the sound
 * card is fed by its own thread; without a card it plays silently and its position follows the
 * clock. The engine's mutex guards the alias table and the observer, a Device's mutex its play
 * state, and the engine's lock is released before a device plays, halts or is destroyed.
 */
#include "platform/sound/Sound.h"

#include "platform/runtime/Random.h"

#include <QFile>
#include <QFileInfo>

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace sound {

// --- commands -------------------------------------------------------------------------

Command Command::open(const QString& path, const QString& alias)
{
    // Nothing is checked while a command is built; an empty path or alias is refused when the
    // command runs.
    Command c;
    c.verb = Verb::Open;
    c.path = path;
    c.alias = alias;
    return c;
}
Command Command::setTimeFormat(const QString& alias, const QString& format)
{
    Command c;
    c.verb = Verb::Set;
    c.alias = alias;
    c.timeFormat = format;
    return c;
}
Command Command::play(const QString& alias) { Command c; c.verb = Verb::Play; c.alias = alias; return c; }
Command Command::stop(const QString& alias) { Command c; c.verb = Verb::Stop; c.alias = alias; return c; }
Command Command::pause(const QString& alias) { Command c; c.verb = Verb::Pause; c.alias = alias; return c; }
Command Command::close(const QString& alias) { Command c; c.verb = Verb::Close; c.alias = alias; return c; }
Command Command::status(const QString& alias, StatusItem item)
{
    Command c;
    c.verb = Verb::Status;
    c.alias = alias;
    c.item = item;
    return c;
}

QString Command::text() const
{
    switch (verb) {
    // Both values go into one arg call, so a path that itself contains "%2" is not mistaken for a
    // placeholder.
    case Verb::Open: return QStringLiteral("open \"%1\" alias %2").arg(path, alias);
    case Verb::Set: return QStringLiteral("set %1 time format %2").arg(alias, timeFormat);
    case Verb::Play: return QStringLiteral("play ") + alias;
    case Verb::Stop: return QStringLiteral("stop ") + alias;
    case Verb::Pause: return QStringLiteral("pause ") + alias;
    case Verb::Close: return QStringLiteral("close ") + alias;
    case Verb::Status: {
        // Indexed by the value of item, so the order must follow StatusItem.
        static const char* items[] = {"length", "position", "mode"};
        return QStringLiteral("status %1 %2").arg(alias, QLatin1String(items[static_cast<int>(item)]));
    }
    }
    return {};
}

namespace {

std::int64_t nowMs() { return vb::clock().monotonicMs(); }

// ALSA prints its errors to standard error by default; this empty handler keeps a machine without
// a card quiet.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

enum class Mode { Stopped, Playing, Paused };

// One open device: the decoder, the play state, and for a sound card the thread that feeds it.
class Device {
public:
    // Takes over sf, which the destructor closes; the caller must not close it afterwards.
    Device(SNDFILE* sf, const SF_INFO& info) : sf_(sf), info_(info) {}
    ~Device()
    {
        // The thread uses both pcm_ and sf_, so it has to end before either is closed.
        stopThread();
        if (pcm_) snd_pcm_close(pcm_);
        sf_close(sf_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::int64_t lengthMs() const { return framesToMs(info_.frames); }

    std::int64_t positionMs()
    {
        std::lock_guard lock(m_);
        return framesToMs(positionLocked());
    }

    Mode mode()
    {
        std::lock_guard lock(m_);
        positionLocked(); // notices the end of a silent play
        return mode_;
    }

    bool onCard() const { return pcm_ != nullptr; }

    void play(bool tryCard)
    {
        std::unique_lock lock(m_);
        // Asked before the mode is tested, because this call turns a silent play that has run out
        // into Stopped. Otherwise a new play would be taken for one still running and ignored.
        sf_count_t from = positionLocked();
        if (mode_ == Mode::Playing) return;
        if (from >= info_.frames) from = 0; // played to the end: start again
        // The card is tried until it fails once; after that this device stays silent. A device
        // that already has the card keeps it even when tryCard is false.
        if (tryCard && !pcm_ && !cardFailed_) openCard();
        played_ = from;
        mode_ = Mode::Playing;
        if (pcm_) {
            // The thread starts with the first play on the card and lives until the device is
            // destroyed; later plays just wake it.
            if (!thread_.joinable()) {
                lock.unlock();
                thread_ = std::thread([this] { feed(); });
                lock.lock();
            }
            wake_.notify_all();
        } else {
            startedMs_ = nowMs();
            startFrame_ = from;
        }
    }

    void halt(Mode to) // pause or stop: keep the position
    {
        std::lock_guard lock(m_);
        // Read while the mode is still Playing, since afterwards positionLocked returns the stored
        // played_ and the time since the last query would be lost.
        const sf_count_t pos = positionLocked();
        if (mode_ == Mode::Playing) {
            played_ = pos;
            mode_ = to;
            // Stopping a paused sound changes the mode alone, so a later play goes on from the
            // same frame. Pausing a stopped sound does nothing.
            wake_.notify_all();
        } else if (mode_ == Mode::Paused && to == Mode::Stopped) {
            mode_ = to;
        }
    }

private:
    std::int64_t framesToMs(sf_count_t frames) const
    {
        if (info_.samplerate <= 0) return 0;
        // Adding half the rate rounds to the nearest millisecond: 70 frames at 44100 Hz give
        // (70000 + 22050) / 44100 = 2, where plain division gives 1.
        return (static_cast<std::int64_t>(frames) * 1000 + info_.samplerate / 2) / info_.samplerate;
    }

    // The frame being heard now. For the silent sink it follows the clock, and a sound that
    // has run its length is stopped at its end.
    sf_count_t positionLocked()
    {
        // The caller must hold m_. With a card, feed() keeps played_ up to date, so the clock is
        // not consulted.
        if (pcm_ || mode_ != Mode::Playing) return played_;
        const std::int64_t elapsed = nowMs() - startedMs_;
        // Counted from the frame where this play began: 1500 ms at 44100 Hz add 66150 frames to
        // startFrame_.
        sf_count_t pos = startFrame_ + static_cast<sf_count_t>(elapsed * info_.samplerate / 1000);
        if (pos >= info_.frames) {
            pos = info_.frames;
            mode_ = Mode::Stopped;
        }
        played_ = pos;
        return pos;
    }

    void openCard()
    {
        static std::once_flag quiet;
        // The handler belongs to the whole ALSA library, not to one device, so setting it once is
        // enough.
        std::call_once(quiet, [] { snd_lib_error_set_handler(quietAlsa); });
        snd_pcm_t* pcm = nullptr;
        // Opened in non-blocking mode so that a busy card gives an error at once instead of
        // holding up the caller. The next call switches back to blocking, which feed() relies on
        // to be slowed to the card's pace.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            cardFailed_ = true;
            return;
        }
        if (snd_pcm_nonblock(pcm, 0) < 0 ||
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED,
                               static_cast<unsigned>(info_.channels), static_cast<unsigned>(info_.samplerate),
                               1, 100000) < 0) {
            snd_pcm_close(pcm);
            cardFailed_ = true;
            return;
        }
        // Set after the setup has succeeded, because a non-null pcm_ makes play and positionLocked
        // treat the device as being on the card.
        pcm_ = pcm;
    }

    // The feeding thread: decodes from the position and writes to the card while playing;
    // on pause or stop it drops what the card still holds and waits.
    void feed()
    {
        constexpr sf_count_t kChunk = 1024;
        // One sample for each channel of a frame: 1024 stereo frames need 2048 floats.
        std::vector<float> buf(static_cast<size_t>(kChunk * info_.channels));
        std::unique_lock lock(m_);
        // A value of -1 means that the card holds nothing of the current play and must be prepared
        // again before the next write.
        sf_count_t written = -1; // frames handed to the card since the last seek
        sf_count_t base = 0;
        while (!quit_) {
            if (mode_ != Mode::Playing) {
                if (written >= 0) {
                    // Dropping the queue makes a pause heard at once. The dropped frames are
                    // decoded again later, because play restarts from played_ and not from the
                    // last decoded frame.
                    snd_pcm_drop(pcm_);
                    written = -1;
                }
                // The condition covers wake-ups without a cause and a play that came before the
                // wait began.
                wake_.wait(lock, [this] { return quit_ || mode_ == Mode::Playing; });
                continue;
            }
            if (written < 0) {
                snd_pcm_prepare(pcm_);
                base = played_;
                sf_seek(sf_, base, SEEK_SET);
                written = 0;
            }
            // Writing blocks until the card has room, so the lock is released; otherwise pause and
            // position queries would have to wait for it. After opening, the decoder is read by
            // this thread alone.
            lock.unlock();
            const sf_count_t got = sf_readf_float(sf_, buf.data(), kChunk);
            snd_pcm_sframes_t delay = 0;
            if (got > 0) {
                sf_count_t off = 0;
                while (off < got) {
                    const snd_pcm_sframes_t w =
                        snd_pcm_writei(pcm_, buf.data() + off * info_.channels, static_cast<snd_pcm_uframes_t>(got - off));
                    if (w < 0) {
                        // After an underrun the card is made ready again and the same frames are
                        // offered once more; an error that cannot be recovered ends this piece.
                        if (snd_pcm_recover(pcm_, static_cast<int>(w), 1) < 0) break;
                        continue;
                    }
                    off += w;
                }
                written += got;
            }
            if (snd_pcm_delay(pcm_, &delay) < 0) delay = 0;
            lock.lock();
            if (mode_ != Mode::Playing) continue; // paused or stopped meanwhile: position kept
            // What is heard lags behind what was handed over by the frames still queued: base
            // 44100, 8192 written and a delay of 4096 give 48196.
            played_ = std::min<sf_count_t>(info_.frames, base + written - std::max<snd_pcm_sframes_t>(0, delay));
            if (got <= 0) {
                // All decoded: wait until the card has played it out, or a command comes.
                while (!quit_ && mode_ == Mode::Playing) {
                    lock.unlock();
                    // An emptied card reports either no delay or an error, and both count as
                    // played out.
                    if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) {
                        lock.lock();
                        break;
                    }
                    lock.lock();
                    played_ = std::min<sf_count_t>(info_.frames, base + written - delay);
                    // Looks again every 10 ms, or sooner when a command notifies.
                    wake_.wait_for(lock, std::chrono::milliseconds(10));
                }
                // Tested again because a pause or stop may have come while the card was draining,
                // and its position must stay. A sound left at its last frame starts from 0 on the
                // next play.
                if (mode_ == Mode::Playing) {
                    played_ = info_.frames;
                    mode_ = Mode::Stopped;
                }
            }
        }
    }

    void stopThread()
    {
        {
            // quit_ changes under the lock so that the thread cannot miss it between testing its
            // condition and going to sleep. The lock is released before the join, since the thread
            // needs it to leave its loop.
            std::lock_guard lock(m_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
    }

    SNDFILE* sf_;
    SF_INFO info_;
    snd_pcm_t* pcm_ = nullptr;
    bool cardFailed_ = false;
    std::mutex m_;
    std::condition_variable wake_;
    std::thread thread_;
    bool quit_ = false;
    Mode mode_ = Mode::Stopped;
    sf_count_t played_ = 0;      // the position while not playing (and the card's position)
    std::int64_t startedMs_ = 0; // silent sink: when play began
    sf_count_t startFrame_ = 0;  // silent sink: the frame play began at
};

// m guards the table, the counter and the observer; out is atomic because it is read and set
// without m.
struct Engine {
    std::mutex m;
    std::map<QString, std::shared_ptr<Device>> devices; // by lower-cased alias
    int nextId = 1;
    std::atomic<Output> out{Output::Automatic};
    CommandObserver observer;
};

// Never destroyed: players may close their devices from static destructors.
Engine& engine()
{
    static Engine* e = new Engine;
    return *e;
}

Reply fail(std::uint32_t error, const QString& text)
{
    Reply r;
    r.error = error;
    r.errorText = text;
    return r;
}

Reply unknownAlias(const QString& alias)
{
    // An empty alias is a missing parameter, a different error from a name that is not open.
    if (alias.isEmpty()) return fail(ErrMissingParameter, QStringLiteral("Не указано имя звукового устройства."));
    return fail(ErrUnknownAlias, QStringLiteral("Звуковое устройство «%1» не открыто.").arg(alias));
}

Reply openDevice(const Command& c)
{
    Engine& e = engine();
    if (c.alias.isEmpty()) return unknownAlias(c.alias);
    if (c.path.isEmpty()) return fail(ErrMissingParameter, QStringLiteral("Не указан звуковой файл."));
    const QFileInfo fi(c.path);
    if (!fi.exists()) return fail(ErrFileNotFound, QStringLiteral("Звуковой файл не найден: %1").arg(c.path));
    if (fi.isDir()) return fail(ErrNotSoundFile, QStringLiteral("«%1» — это папка, а не звуковой файл.").arg(c.path));
    {
        // This early test refuses a used alias before the file is opened. The lock is not held
        // while the file is read, so the test is repeated before the device is stored.
        std::lock_guard lock(e.m);
        if (e.devices.count(c.alias.toLower()))
            return fail(ErrAliasInUse, QStringLiteral("Имя «%1» уже занято другим открытым звуком.").arg(c.alias));
    }
    SF_INFO info{};
    SNDFILE* sf = sf_open(QFile::encodeName(c.path).constData(), SFM_READ, &info);
    if (!sf) {
        return fail(ErrNotSoundFile, QStringLiteral("Файл «%1» не удаётся прочитать как звук: %2")
                                         .arg(c.path, QString::fromLocal8Bit(sf_strerror(nullptr))));
    }
    // Device divides by the sample rate and sizes its buffer by the channels, so neither may be
    // zero or negative.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(sf);
        return fail(ErrNotSoundFile, QStringLiteral("Файл «%1» не удаётся прочитать как звук.").arg(c.path));
    }
    // From here the Device owns sf, so the refusal below needs no sf_close.
    auto dev = std::make_shared<Device>(sf, info);
    std::lock_guard lock(e.m);
    if (e.devices.count(c.alias.toLower()))
        return fail(ErrAliasInUse, QStringLiteral("Имя «%1» уже занято другим открытым звуком.").arg(c.alias));
    e.devices[c.alias.toLower()] = dev;
    Reply r;
    // The reply is a running number, 1 for the first sound opened; closing a sound does not free
    // its number.
    r.text = QString::number(e.nextId++);
    return r;
}

// Returns a shared reference, so a device closed by another thread meanwhile lives until the
// current command is done with it.
std::shared_ptr<Device> find(const QString& alias)
{
    Engine& e = engine();
    std::lock_guard lock(e.m);
    const auto it = e.devices.find(alias.toLower());
    return it == e.devices.end() ? nullptr : it->second;
}

Reply run(const Command& c)
{
    if (c.verb == Verb::Open) return openDevice(c);
    if (c.verb == Verb::Close) {
        std::shared_ptr<Device> dev;
        {
            Engine& e = engine();
            std::lock_guard lock(e.m);
            const auto it = e.devices.find(c.alias.toLower());
            if (it == e.devices.end()) return unknownAlias(c.alias);
            dev = std::move(it->second);
            e.devices.erase(it);
        }
        return {}; // the device goes with the last reference, outside the engine's lock
    }
    const std::shared_ptr<Device> dev = find(c.alias);
    if (!dev) return unknownAlias(c.alias);
    Reply r;
    switch (c.verb) {
    case Verb::Set:
        // The format is checked but not stored, since length and position are given in
        // milliseconds anyway.
        if (c.timeFormat.compare(QLatin1String("milliseconds"), Qt::CaseInsensitive) != 0 &&
            c.timeFormat.compare(QLatin1String("ms"), Qt::CaseInsensitive) != 0)
            return fail(ErrBadTimeFormat,
                        QStringLiteral("Формат времени «%1» не поддерживается (только milliseconds).").arg(c.timeFormat));
        break;
    case Verb::Play: dev->play(engine().out.load() == Output::Automatic); break;
    case Verb::Stop: dev->halt(Mode::Stopped); break;
    case Verb::Pause: dev->halt(Mode::Paused); break;
    case Verb::Status:
        switch (c.item) {
        case StatusItem::Length: r.text = QString::number(dev->lengthMs()); break;
        case StatusItem::Position: r.text = QString::number(dev->positionMs()); break;
        case StatusItem::Mode: {
            // Indexed by Mode, so the order must match that enum.
            static const char* names[] = {"stopped", "playing", "paused"};
            r.text = QLatin1String(names[static_cast<int>(dev->mode())]);
            break;
        }
        }
        break;
    default: break;
    }
    return r;
}

} // namespace

Reply send(const Command& command)
{
    const Reply r = run(command);
    CommandObserver observer;
    {
        Engine& e = engine();
        std::lock_guard lock(e.m);
        // Copied under the lock and called after it is released, so an observer may itself send
        // commands or replace the observer. It is told of failed commands too.
        observer = e.observer;
    }
    if (observer) observer(command, r);
    return r;
}

// Read at each Play command, so a sound already playing is not affected.
void setOutput(Output o) { engine().out.store(o); }
Output output() { return engine().out.load(); }

void setCommandObserver(CommandObserver observer)
{
    Engine& e = engine();
    std::lock_guard lock(e.m);
    e.observer = std::move(observer);
}

// True from the first play that opened the card until the sound is closed, also while it is paused
// or stopped; false for an alias that is not open.
bool playsOnDevice(const QString& alias)
{
    const auto dev = find(alias);
    return dev && dev->onCard();
}

} // namespace sound
