// Writes the program's five sounds into a folder: Run.wav, Close.wav, Capture.wav, Click.wav
// and End.wav, short tones synthesised here (16-bit mono PCM, 22050 Hz).
//     mksounds <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// The notes in main are filled in by position, so reordering these fields would change the sounds
// without any compile error.
struct Note {
    double start, length, freq, level; // seconds, seconds, Hz, 0..1
};

// Sums the notes: a sine with a little of its octave, a 5 ms attack and an exponential decay.
std::vector<double> render(const std::vector<Note>& notes, double total)
{
    // The total fixes the buffer size, 0.45 s giving 9922 samples; whatever part of a note runs
    // past it is dropped by the loop's bound.
    std::vector<double> s(static_cast<size_t>(total * kRate), 0.0);
    for (const Note& n : notes) {
        const size_t from = static_cast<size_t>(n.start * kRate);
        const size_t len = static_cast<size_t>(n.length * kRate);
        for (size_t i = 0; i < len && from + i < s.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double attack = std::min(1.0, t / 0.005);
            // Decay is scaled by the note's own length, so short and long notes alike fall to
            // about e^-5, or 0.7 %, at their end.
            const double decay = std::exp(-5.0 * t / n.length);
            const double tail = std::min(1.0, (n.length - t) / 0.01); // no click at the end
            const double wave = std::sin(2 * kPi * n.freq * t) + 0.25 * std::sin(4 * kPi * n.freq * t);
            // Dividing by 1.25, the summed weights of sine and octave, keeps one note within its
            // level. Overlapping notes add up: the two in Run.wav can reach at most 0.5 + 0.5 =
            // 1.0.
            s[from + i] += n.level * attack * decay * tail * wave / 1.25;
        }
    }
    return s;
}

// A short burst of filtered noise and a low thump, like a camera's shutter.
std::vector<double> shutter()
{
    std::vector<double> s(static_cast<size_t>(0.22 * kRate), 0.0);
    // A fixed seed makes the noise, and so the samples, the same on every run.
    std::uint32_t seed = 12345;
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        seed = seed * 1103515245u + 12345u;
        // Bits 8 to 23 give 0..65535, mapped to -1 up to just below 1; the lowest bits of such a
        // generator repeat too soon to use.
        const double noise = ((seed >> 8) & 0xffff) / 32768.0 - 1.0;
        // One-pole low-pass: each sample moves a quarter of the way to the new noise value.
        low += 0.25 * (noise - low);
        const double burst1 = t < 0.06 ? std::exp(-t / 0.015) : 0.0;
        const double burst2 = t >= 0.09 ? std::exp(-(t - 0.09) / 0.02) : 0.0;
        const double thump = std::sin(2 * kPi * 140 * t) * std::exp(-t / 0.03);
        s[i] = 0.6 * low * (burst1 + burst2) + 0.3 * thump;
    }
    return s;
}

bool writeWav(const std::string& path, const std::vector<double>& samples)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // Writing byte by byte, lowest first, gives WAV's little-endian order on any host.
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xff, f); };
    auto u16 = [&](std::uint16_t v) { std::fputc(v & 0xff, f); std::fputc(v >> 8, f); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // 36 counts "WAVE" (4), the fmt chunk (8 + 16) and the data chunk's header (8).
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);         // PCM
    u16(1);         // mono
    u32(kRate);
    u32(kRate * 2); // bytes per second
    u16(2);         // block
    u16(16);        // bits
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (double x : samples) {
        const double c = std::max(-1.0, std::min(1.0, x));
        // The signed step keeps the two's complement bits: -1.0 becomes -32000, stored as 0x8300.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32000))));
    }
    const bool ok = std::ferror(f) == 0;
    // fclose comes first so the file is closed even after a write error; it also flushes, so it
    // can fail itself.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksounds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Sound {
        const char* name;
        std::vector<double> samples;
    } sounds[] = {
        {"Run.wav", render({{0.0, 0.18, 523.25, 0.5}, {0.12, 0.30, 783.99, 0.5}}, 0.45)},
        {"Close.wav", render({{0.0, 0.14, 659.25, 0.45}, {0.09, 0.20, 440.0, 0.45}}, 0.3)},
        {"Capture.wav", shutter()},
        {"Click.wav", render({{0.0, 0.03, 1200.0, 0.5}}, 0.035)},
        {"End.wav", render({{0.0, 0.16, 783.99, 0.45}, {0.13, 0.16, 659.25, 0.45}, {0.26, 0.34, 523.25, 0.45}}, 0.62)},
    };
    // The folder must already exist, as fopen creates none; a failure leaves the earlier files in
    // place.
    for (const Sound& s : sounds) {
        const std::string path = dir + "/" + s.name;
        if (!writeWav(path, s.samples)) {
            std::fprintf(stderr, "mksounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
