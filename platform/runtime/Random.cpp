/*
 * Supplies random numbers and the time of day through two replaceable sources. Rnd and Randomize
 * go through randomSource(), and Timer through clock(); each falls back to a built-in object while
 * no replacement is set. Randomize without an argument seeds from Timer, so a replaced clock also
 * determines that seed.
 */
#include "platform/runtime/Random.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace vb {

float LcgRandom::next()
{
    // The mask keeps 24 bits, which a float holds exactly, so the quotient is at least 0 and stays
    // below 1.
    state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state_) / 16777216.0f;
}

float LcgRandom::last()
{
    return static_cast<float>(state_) / 16777216.0f;
}

// Since the low byte survives, the same seed repeats a sequence only from a state with the same
// low byte. For 1.0 the bits are 0x3F800000, and the middle becomes 0x3F80.
void LcgRandom::seed(double value)
{
    // Mix the bytes of the number into the middle 16 bits of the state, keeping the low byte.
    float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint32_t mixed = ((bits & 0xFFFFu) ^ (bits >> 16)) << 8;
    state_ = (state_ & 0xFF0000FFu & 0xFFFFFFu) | (mixed & 0xFFFF00u);
}

namespace {

class SystemClock final : public Clock {
public:
    double secondsSinceMidnight() override
    {
        using namespace std::chrono;
        const auto now = system_clock::now();
        const std::time_t t = system_clock::to_time_t(now);
        std::tm local{};
        localtime_r(&t, &local);
        const double frac =
            duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000 / 1e6;
        return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
    }
    std::int64_t monotonicMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

LcgRandom& defaultRandom()
{
    static LcgRandom r;
    return r;
}
SystemClock& defaultClock()
{
    static SystemClock c;
    return c;
}
RandomSource* g_random = nullptr;
Clock* g_clock = nullptr;

} // namespace

RandomSource& randomSource() { return g_random ? *g_random : defaultRandom(); }
// The pointer is kept without taking ownership, so the object must outlive its use; null restores
// the built-in generator.
void setRandomSource(RandomSource* source) { g_random = source; }
Clock& clock() { return g_clock ? *g_clock : defaultClock(); }
void setClock(Clock* c) { g_clock = c; }

float Rnd() { return randomSource().next(); }

float Rnd(float n)
{
    // Zero repeats the last number without advancing the state; a negative n reseeds first, and a
    // positive one simply draws the next.
    if (n == 0) return randomSource().last();
    if (n < 0) randomSource().seed(n);
    return randomSource().next();
}

void Randomize() { randomSource().seed(Timer()); }
void Randomize(double n) { randomSource().seed(n); }

float Timer() { return static_cast<float>(clock().secondsSinceMidnight()); }

} // namespace vb
