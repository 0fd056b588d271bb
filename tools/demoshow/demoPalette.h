// 256-colour palettes designed from a picture's colour ramp, and quantising RGB pictures onto them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/demoshow/demoFont.h"
#include "tools/demoshow/demoImage.h"

namespace demo {

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// A picture as palette indices, one byte a pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> index;
    Palette palette{};
};

// The ramp at full strength, the ramp darkened (for shadows), then a ramp from the text's outline to
// its fill (for the anti-aliased digits).
Palette MakeRampPalette(const ColourRamp& ramp, const TextStyle& text);

// Each pixel becomes the nearest palette entry, with a light ordered dither against banding.
IndexedImage Quantise(const RgbImage& image, const Palette& palette);

}  // namespace demo
