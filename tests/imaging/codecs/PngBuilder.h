#pragma once
// PNG files written chunk by chunk in the tests (rows are given unfiltered).
#include "CodecTestUtil.h"

#include <zlib.h>

#include <string>

namespace codec_test {

inline void chunk(Bytes& png, const char* type, const Bytes& data)
{
    put32be(png, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32be(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

struct PngSpec {
    int width = 1, height = 1, depth = 8, type = 0;
    std::vector<Bytes> rows;  // each row's raw bytes, without the filter byte
    Bytes plte;               // R, G, B triples
    Bytes trns;
};

inline Bytes buildPng(const PngSpec& s)
{
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    put32be(ihdr, static_cast<uint32_t>(s.width));
    put32be(ihdr, static_cast<uint32_t>(s.height));
    append(ihdr, {s.depth, s.type, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (!s.plte.empty()) chunk(png, "PLTE", s.plte);
    if (!s.trns.empty()) chunk(png, "tRNS", s.trns);
    Bytes raw;
    for (const Bytes& r : s.rows) {
        raw.push_back(0);
        raw.insert(raw.end(), r.begin(), r.end());
    }
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(len);
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

// The chunk of a type in a PNG file (empty when there is none).
inline Bytes findChunk(const Bytes& png, const char* type)
{
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t len = (uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::string(reinterpret_cast<const char*>(&png[at + 4]), 4) == type)
            return Bytes(png.begin() + at + 8, png.begin() + at + 8 + len);
        at += 12 + len;
    }
    return {};
}

} // namespace codec_test
