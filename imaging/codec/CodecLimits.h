#pragma once
// Bounds shared by the format decoders. A file's claimed picture is refused before anything is
// allocated when it is larger than this, so a hostile header cannot exhaust memory. Fuzz
// builds use a lower bound so that the fuzzer's memory limit is never the finding.
#include <cstddef>
#include <cstdint>

namespace codec {

#ifdef GRABBO_FUZZ_LIMITS
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 22;
#else
inline constexpr uint64_t kMaxPixels = uint64_t(1) << 27; // 134 million pixels, 512 MB of 32-bit values
#endif

// Little-endian reads that give zero bytes past the end of the data (a file that ends early
// reads as if zero bytes followed).
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t left() const { return pos_ < size_ ? size_ - pos_ : 0; }
    bool atEnd() const { return pos_ >= size_; }
    void seek(size_t p) { pos_ = p; }
    void skip(size_t n) { pos_ = n > left() ? size_ : pos_ + n; }
    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : (++pos_, uint8_t(0)); }
    uint16_t u16le() { const uint16_t lo = u8(); return static_cast<uint16_t>(lo | (u8() << 8)); }
    int16_t s16le() { return static_cast<int16_t>(u16le()); }
    const uint8_t* data() const { return data_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace codec
