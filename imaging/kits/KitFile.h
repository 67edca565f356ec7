#pragma once
// Reading a whole file into memory for the kits (plain C++: the kits are libraries of their
// own and take file names as the file system's bytes).
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kitfile {

// The largest file a kit takes into memory.
inline constexpr long kMaxFileBytes = 1L << 30;

// True with the bytes when the path names a readable file of at most kMaxFileBytes.
inline bool readFile(const char* path, std::vector<uint8_t>& data)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        data.resize(static_cast<size_t>(size));
        ok = size == 0 || std::fread(data.data(), 1, data.size(), f) == data.size();
    }
    std::fclose(f);
    return ok;
}

} // namespace kitfile
