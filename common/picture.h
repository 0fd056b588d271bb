// A picture in memory as the tools pass it around: grey or colour, with or without alpha, 8 or 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivane::tools {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;    // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    bool wide = false;   // 16 bits a sample (native byte order) instead of 8
    std::vector<std::uint8_t> bytes;  // rows one after the other, no gaps

    bool HasAlpha() const { return channels == 2 || channels == 4; }
    std::size_t SampleBytes() const { return wide ? 2 : 1; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * channels * SampleBytes(); }
};

// An 8-bit RGB colour.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

}  // namespace lumivane::tools
