#pragma once
// Rnd, Randomize and Timer behind one process-wide generator and one clock, which tests can
// replace. The default generator is the runtime's 24-bit linear congruential generator.
#include <cstdint>

namespace vb {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // The next number in [0, 1).
    virtual float next() = 0;
    // The number last returned (Rnd(0)).
    virtual float last() = 0;
    // Reseed from a number (Randomize n); a negative Rnd argument reseeds from it too.
    virtual void seed(double value) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, local time, with fractions (the Timer function).
    virtual double secondsSinceMidnight() = 0;
    // A monotonic count of milliseconds (for waits and timer schedules).
    virtual std::int64_t monotonicMs() = 0;
};

// The process-wide instances. Passing nullptr restores the default.
RandomSource& randomSource();
void setRandomSource(RandomSource* source);
Clock& clock();
void setClock(Clock* clock);

// Rnd(): next number; Rnd(0): the last one again; Rnd(negative): reseed from it, then next.
float Rnd();
float Rnd(float n);
// Randomize: reseed from the clock; Randomize(n): reseed from n.
void Randomize();
void Randomize(double n);
// Seconds since midnight as a Single.
float Timer();

// The runtime's generator, usable on its own (for plug-ins that keep their own sequence).
class LcgRandom final : public RandomSource {
public:
    float next() override;
    float last() override;
    void seed(double value) override;
    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = 0x50000;
};

} // namespace vb
