#pragma once
// The integer and truth types of the program's own logic. Integer is 16-bit and Long 32-bit
// wherever a value is stored or compared; a Boolean is a number whose true value is -1.
#include <cstdint>

namespace vb {

using Integer = std::int16_t;
using Long = std::int32_t;
using Byte = std::uint8_t;
using Single = float;
using Double = double;
using Boolean = std::int16_t;

constexpr Boolean vbTrue = -1;
constexpr Boolean vbFalse = 0;

inline constexpr Boolean toBoolean(bool b) { return b ? vbTrue : vbFalse; }

} // namespace vb
