#pragma once
// Small sound files written by the tests, byte by byte, and a clock the tests move by hand.
#include "platform/runtime/Random.h"
#include "tests/support/Files.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdint>

namespace testing_support {

// A RIFF WAVE file of `frames` frames of a quiet tone. format 1 = PCM (8 or 16 bits),
// 3 = IEEE float (32 bits).
inline QByteArray makeWav(int rate, int channels, int bits, int frames, int format = 1)
{
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const double s = 0.2 * std::sin(2 * M_PI * 440.0 * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (format == 3) {
                float f = static_cast<float>(s);
                data.append(reinterpret_cast<const char*>(&f), 4);
            } else if (bits == 8) {
                data.append(static_cast<char>(static_cast<unsigned char>(128 + std::lround(s * 127))));
            } else {
                const std::int16_t v = static_cast<std::int16_t>(std::lround(s * 32767));
                char b[2];
                qToLittleEndian(v, b);
                data.append(b, 2);
            }
        }
    }
    auto u32 = [](std::uint32_t v) { char b[4]; qToLittleEndian(v, b); return QByteArray(b, 4); };
    auto u16 = [](std::uint16_t v) { char b[2]; qToLittleEndian(v, b); return QByteArray(b, 2); };
    const int block = channels * bits / 8;
    QByteArray out = "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(format) + u16(channels) +
                     u32(rate) + u32(rate * block) + u16(block) + u16(bits) + "data" + u32(data.size()) + data;
    return out;
}

// A clock that stands still until the test moves it; installed for its lifetime.
class ManualClock final : public vb::Clock {
public:
    explicit ManualClock(double secondsSinceMidnight = 0) : seconds_(secondsSinceMidnight) { vb::setClock(this); }
    ~ManualClock() override { vb::setClock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double secondsSinceMidnight() override { return seconds_; }
    std::int64_t monotonicMs() override { return ms_ += stepMs_; }

    void advance(std::int64_t ms) { ms_ += ms; seconds_ += ms / 1000.0; }
    void setSeconds(double s) { seconds_ = s; }
    // Moves the clock on by this much at every reading (for waits that poll it).
    void setStep(std::int64_t ms) { stepMs_ = ms; }

private:
    double seconds_;
    std::int64_t ms_ = 1000000;
    std::int64_t stepMs_ = 0;
};

} // namespace testing_support
