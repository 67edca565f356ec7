/*
 * Builds a PSD file in memory from a plain description, so a test can choose the value of nearly
 * every field. buildPsd walks a PsdSpec and appends big-endian fields in file order: header, mode
 * data, an empty resources block, layers, then the merged picture. Sections that carry their own
 * length are first built in a separate buffer, because the length goes in front. channelData
 * encodes a layer's planes, while the merged picture is encoded in buildPsd itself; both use
 * packBits for run-length rows. Nothing checks that the description agrees with itself.
 */
#pragma once
// PSD files written field by field in the tests.
#include "CodecTestUtil.h"

#include <zlib.h>

#include <string>

namespace codec_test {

// PackBits of one row (runs of 3 or more repeated, the rest literal).
inline Bytes packBits(const Bytes& row)
{
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
        // A run of 3 to 128 becomes two bytes, the count stored as 257 - run: 5 5 5 7 8 gives 254
        // 5, then the literal 1 7 8.
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
        } else {
            size_t start = i, n = 0;
            while (i < row.size() && n < 128) {
                size_t r = 1;
                while (i + r < row.size() && r < 3 && row[i + r] == row[i]) ++r;
                // The literal stops where a run of three starts, leaving it to the outer loop. The
                // byte at i never starts such a run here, so n is at least 1 and n - 1 cannot
                // wrap.
                if (r >= 3) break;
                ++i;
                ++n;
            }
            out.push_back(static_cast<uint8_t>(n - 1));
            out.insert(out.end(), row.begin() + start, row.begin() + start + n);
        }
    }
    return out;
}

struct PsdChannel {
    // Written as its low 16 bits, so -1 is stored as FF FF.
    int id;
    Bytes plane;  // width x height samples (bytes per sample by depth)
};

struct PsdLayerSpec {
    // Right and bottom are exclusive: left 2 and right 5 make a layer 3 pixels wide.
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<PsdChannel> channels;
    std::string name;
    // Goes into the record with no length before it, so it must be exactly four characters or the
    // fields after it shift.
    std::string blendKey = "norm";
    int opacity = 255;
    int compression = 0; // 0 raw, 1 RLE, 2 ZIP, 3 ZIP with prediction
};

struct PsdSpec {
    int width = 1, height = 1, depth = 8, mode = 3, channels = 3;
    Bytes modeData;
    std::vector<PsdLayerSpec> layers;
    std::vector<Bytes> merged; // one plane a channel
    int mergedCompression = 0;
    bool withMerged = true;
};

// One layer channel as stored: a two-byte compression code, then the samples. Codes 1 and 3 need a
// plane of at least rowBytes * rows bytes; code 0 copies the plane whatever its size.
inline Bytes channelData(const Bytes& plane, int rowBytes, int rows, int compression, int bytesPerSample = 1)
{
    Bytes out;
    put16be(out, compression);
    if (compression == 0) {
        out.insert(out.end(), plane.begin(), plane.end());
    } else if (compression == 1) {
        std::vector<Bytes> packed;
        for (int y = 0; y < rows; ++y) packed.push_back(packBits(Bytes(plane.begin() + y * rowBytes, plane.begin() + (y + 1) * rowBytes)));
        // The packed sizes of all rows come before the first row's data, hence the two passes.
        for (const Bytes& p : packed) put16be(out, static_cast<int>(p.size()));
        for (const Bytes& p : packed) out.insert(out.end(), p.begin(), p.end());
    } else {
        // 2: ZIP; 3: ZIP of the differences along each row (8 or 16-bit samples, by bytesPerSample).
        Bytes data = plane;
        if (compression == 3) {
            for (int y = 0; y < rows; ++y) {
                uint8_t* row = data.data() + static_cast<size_t>(y) * rowBytes;
                const uint8_t* src = plane.data() + static_cast<size_t>(y) * rowBytes;
                if (bytesPerSample == 2) {
                    for (int x = rowBytes - 2; x >= 2; x -= 2) {
                        // Differences come from the untouched plane and wrap at 16 bits: 0x0100
                        // followed by 0x00FF stores FF FF. Each row's first sample stays as it is.
                        const int d = ((src[x] << 8) | src[x + 1]) - ((src[x - 2] << 8) | src[x - 1]);
                        row[x] = static_cast<uint8_t>((d >> 8) & 0xFF);
                        row[x + 1] = static_cast<uint8_t>(d & 0xFF);
                    }
                } else {
                    for (int x = rowBytes - 1; x >= 1; --x) row[x] = static_cast<uint8_t>(src[x] - src[x - 1]);
                }
            }
        }
        uLongf len = compressBound(static_cast<uLong>(data.size()));
        Bytes z(len);
        compress(z.data(), &len, data.data(), static_cast<uLong>(data.size()));
        out.insert(out.end(), z.begin(), z.begin() + len);
    }
    return out;
}

inline Bytes buildPsd(const PsdSpec& s)
{
    Bytes f{'8', 'B', 'P', 'S'};
    put16be(f, 1);
    f.insert(f.end(), 6, 0);
    put16be(f, s.channels);
    put32be(f, static_cast<uint32_t>(s.height));
    put32be(f, static_cast<uint32_t>(s.width));
    put16be(f, s.depth);
    put16be(f, s.mode);
    put32be(f, static_cast<uint32_t>(s.modeData.size()));
    f.insert(f.end(), s.modeData.begin(), s.modeData.end());
    put32be(f, 0); // image resources
    const int bps = s.depth == 16 ? 2 : 1;
    Bytes info;
    if (!s.layers.empty()) {
        put16be(info, static_cast<int>(s.layers.size()));
        // Held back until all the layer records are written, since the channel data follows the
        // last record.
        std::vector<std::vector<Bytes>> data;
        for (const PsdLayerSpec& L : s.layers) {
            const int w = L.right - L.left, h = L.bottom - L.top;
            std::vector<Bytes> chans;
            for (const PsdChannel& c : L.channels) chans.push_back(channelData(c.plane, w * bps, h, L.compression, bps));
            data.push_back(chans);
            put32be(info, static_cast<uint32_t>(L.top));
            put32be(info, static_cast<uint32_t>(L.left));
            put32be(info, static_cast<uint32_t>(L.bottom));
            put32be(info, static_cast<uint32_t>(L.right));
            put16be(info, static_cast<int>(L.channels.size()));
            for (size_t c = 0; c < L.channels.size(); ++c) {
                put16be(info, L.channels[c].id & 0xFFFF);
                // The size includes the two bytes of the compression code.
                put32be(info, static_cast<uint32_t>(chans[c].size()));
            }
            append(info, {'8', 'B', 'I', 'M'});
            info.insert(info.end(), L.blendKey.begin(), L.blendKey.end());
            append(info, {L.opacity, 0, 0, 0});
            Bytes extra;
            put32be(extra, 0); // mask
            put32be(extra, 0); // blending ranges
            // A single length byte, so a name can have at most 255 bytes. Length byte and name are
            // padded to a multiple of four: "ab" gets one zero, "abc" none.
            extra.push_back(static_cast<uint8_t>(L.name.size()));
            extra.insert(extra.end(), L.name.begin(), L.name.end());
            while ((L.name.size() + 1) % 4 && extra.size() % 4) extra.push_back(0);
            put32be(info, static_cast<uint32_t>(extra.size()));
            info.insert(info.end(), extra.begin(), extra.end());
        }
        for (const auto& chans : data)
            for (const Bytes& c : chans) info.insert(info.end(), c.begin(), c.end());
        // Padded before the length is taken, so the length written below counts the extra byte.
        if (info.size() % 2) info.push_back(0);
    }
    Bytes lm;
    put32be(lm, static_cast<uint32_t>(info.size()));
    lm.insert(lm.end(), info.begin(), info.end());
    put32be(lm, 0); // global mask
    put32be(f, static_cast<uint32_t>(lm.size()));
    f.insert(f.end(), lm.begin(), lm.end());
    if (s.withMerged) {
        // Mode 0 packs eight pixels to a byte, rounded up: width 10 takes 2 bytes a row.
        const int rowBytes = s.mode == 0 ? (s.width + 7) / 8 : s.width * bps;
        put16be(f, s.mergedCompression);
        if (s.mergedCompression == 0) {
            for (const Bytes& p : s.merged) f.insert(f.end(), p.begin(), p.end());
        } else {
            // Unlike the layers, the planes share one compression code and one table of row sizes,
            // covering every row of every plane before any data. Any code other than 0 gets
            // PackBits rows.
            std::vector<Bytes> rows;
            for (const Bytes& p : s.merged)
                for (int y = 0; y < s.height; ++y) rows.push_back(packBits(Bytes(p.begin() + y * rowBytes, p.begin() + (y + 1) * rowBytes)));
            for (const Bytes& r : rows) put16be(f, static_cast<int>(r.size()));
            for (const Bytes& r : rows) f.insert(f.end(), r.begin(), r.end());
        }
    }
    return f;
}

} // namespace codec_test
