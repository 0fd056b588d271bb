// Dithering to the levels of a 16-bit display, so that gradients show no bands once the show narrows them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumivane::tools {

// Bits of each channel of the 16-bit display layout the pictures are made for (5-6-5 by default).
struct ChannelBits {
    int red = 5;
    int green = 6;
    int blue = 5;
};

// The 8-bit value that stands for a level of a channel of `bits` bits: the level's bits on top, repeated
// into the low bits, so the lowest level is 0, the highest 255, and the show's narrowing (which keeps the
// top bits) gives the level back exactly.
std::uint8_t LevelValue(int level, int bits);

// The level value nearest to an 8-bit value.
std::uint8_t NearestLevelValue(std::uint8_t value, int bits);

// Floyd-Steinberg error diffusion in alternating row directions. In: width x height RGB samples of 16
// bits (0 to 65535, the sRGB values of the picture). Out: level values, rows outStride bytes apart.
void DitherToLevels(const std::uint16_t* rgb, int width, int height, std::uint8_t* out, std::size_t outStride,
                    ChannelBits bits);

// The same pixels rounded to the nearest 8-bit value, without dithering.
void RoundTo8Bits(const std::uint16_t* rgb, int width, int height, std::uint8_t* out, std::size_t outStride);

}  // namespace lumivane::tools
