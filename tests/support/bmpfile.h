// Reading the 24-bit BMP files the test driver's screenshots write: the
// pixels top row first as 0x00RRGGBB. Any other depth, a bad header or a
// short file is refused.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct Bmp {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // top row first, 0x00RRGGBB
    uint32_t At(int h, int v) const {
        return h >= 0 && v >= 0 && h < width && v < height ? pixels[size_t(v) * width + h] : 0xFFFFFFFF;
    }
};

inline bool ReadBmp(const std::string& path, Bmp* out) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, d.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, d.data() + at, 2);
        return v;
    };
    const uint32_t offset = u32(10);
    const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    if (u16(28) != 24 || w <= 0 || h <= 0) return false;
    const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    if (d.size() < offset + row * size_t(h)) return false;
    out->width = w;
    out->height = h;
    out->pixels.assign(size_t(w) * h, 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(d.data()) + offset + row * size_t(y);
        for (int32_t x = 0; x < w; ++x)
            out->pixels[size_t(h - 1 - y) * w + x] =
                uint32_t(p[3 * x + 2]) << 16 | uint32_t(p[3 * x + 1]) << 8 | p[3 * x];
    }
    return true;
}
