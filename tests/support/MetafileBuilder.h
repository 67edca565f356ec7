#pragma once
// Metafiles written record by record, for the tests, the fuzz seeds and the benchmark: a WMF
// (with or without a placeable header) and an EMF (its header filled in from the records).
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

class WmfBuilder {
public:
    // A record: the function and its 16-bit parameters, in the file's order.
    WmfBuilder& rec(uint16_t fn, std::initializer_list<int> words) { return rec(fn, std::vector<int>(words)); }
    WmfBuilder& rec(uint16_t fn, const std::vector<int>& words)
    {
        const uint32_t size = 3 + uint32_t(words.size());
        put32(body_, size);
        put16(body_, fn);
        for (int w : words) put16(body_, uint16_t(w));
        if (fn == 0x00F7 || (fn & 0xFF) >= 0xF8 || fn == 0x0142 || fn == 0x01F9) ++objects_;
        return *this;
    }
    // Bytes of a record's text or bitmap, padded to a word (the record's size counts them).
    WmfBuilder& recBytes(uint16_t fn, const std::vector<int>& before, const std::vector<uint8_t>& bytes,
                         const std::vector<int>& after = {})
    {
        std::vector<int> words = before;
        for (size_t i = 0; i < bytes.size(); i += 2)
            words.push_back(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
        words.insert(words.end(), after.begin(), after.end());
        return rec(fn, words);
    }
    // Raw bytes added as they stand (a record cut short, a wrong size).
    WmfBuilder& raw(const std::vector<uint8_t>& bytes)
    {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The file: an optional placeable header (frame in units of `inch` per inch), the standard
    // header, the records, and EOF unless told not to.
    std::vector<uint8_t> bytes(bool placeable = false, int l = 0, int t = 0, int r = 0, int b = 0, int inch = 96,
                               bool eof = true) const
    {
        std::vector<uint8_t> body = body_;
        if (eof) {
            put32(body, 3);
            put16(body, 0);
        }
        std::vector<uint8_t> out;
        if (placeable) {
            put32(out, 0x9AC6CDD7u);
            put16(out, 0);
            for (int v : {l, t, r, b}) put16(out, uint16_t(v));
            put16(out, uint16_t(inch));
            put32(out, 0);
            uint16_t sum = 0;
            for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(out[i] | out[i + 1] << 8);
            put16(out, sum);
        }
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x300);
        put32(out, uint32_t((18 + body.size()) / 2));
        put16(out, uint16_t(objects_ + 2));
        put32(out, 64);
        put16(out, 0);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

    static void put16(std::vector<uint8_t>& b, uint16_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static void put32(std::vector<uint8_t>& b, uint32_t v)
    {
        put16(b, uint16_t(v));
        put16(b, uint16_t(v >> 16));
    }

private:
    std::vector<uint8_t> body_;
    int objects_ = 0;
};

class EmfBuilder {
public:
    // The header: bounds in reference-device pixels (inclusive), frame in 0.01 mm (inclusive),
    // on a reference device of 96 pixels per inch.
    EmfBuilder(int l, int t, int r, int b, int fl, int ft, int fr, int fb) : bounds_{l, t, r, b}, frame_{fl, ft, fr, fb} {}
    // A record of 32-bit fields.
    EmfBuilder& rec(uint32_t type, std::initializer_list<uint32_t> fields) { return rec(type, std::vector<uint32_t>(fields)); }
    EmfBuilder& rec(uint32_t type, const std::vector<uint32_t>& fields)
    {
        std::vector<uint8_t> b;
        for (uint32_t f : fields) WmfBuilder::put32(b, f);
        return recBytes(type, b);
    }
    // A record whose fields are given as bytes (padded to 4).
    EmfBuilder& recBytes(uint32_t type, std::vector<uint8_t> body)
    {
        while (body.size() % 4) body.push_back(0);
        WmfBuilder::put32(records_, type);
        WmfBuilder::put32(records_, uint32_t(8 + body.size()));
        records_.insert(records_.end(), body.begin(), body.end());
        ++count_;
        return *this;
    }
    EmfBuilder& raw(const std::vector<uint8_t>& bytes)
    {
        records_.insert(records_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    void handles(int n) { handles_ = n; }
    std::vector<uint8_t> bytes(bool eof = true) const
    {
        std::vector<uint8_t> recs = records_;
        uint32_t count = count_ + 1;
        if (eof) {
            for (uint32_t v : {14u, 20u, 0u, 16u, 20u}) WmfBuilder::put32(recs, v);
            ++count;
        }
        std::vector<uint8_t> out;
        auto p = [&out](uint32_t v) { WmfBuilder::put32(out, v); };
        p(1);
        p(88);
        for (int v : bounds_) p(uint32_t(v));
        for (int v : frame_) p(uint32_t(v));
        p(0x464D4520);
        p(0x10000);
        p(uint32_t(88 + recs.size()));
        p(count);
        WmfBuilder::put16(out, uint16_t(handles_));
        WmfBuilder::put16(out, 0);
        p(0);
        p(0);
        p(0);
        p(1920); // the reference device: 1920 x 960 pixels on 508 x 254 mm, 96 per inch
        p(960);
        p(508);
        p(254);
        out.insert(out.end(), recs.begin(), recs.end());
        return out;
    }
    static uint32_t f(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    }

private:
    int bounds_[4];
    int frame_[4];
    std::vector<uint8_t> records_;
    uint32_t count_ = 0;
    int handles_ = 16;
};

// 0.01 mm of n pixels at 96 per inch, as an inclusive frame's right or bottom.
inline int frameOf(int pixels) { return (pixels * 2540 + 48) / 96 - 1; }

} // namespace testing_support
