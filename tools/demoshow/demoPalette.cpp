// Ramp palettes and nearest-colour quantising with a 4 x 4 ordered dither.
#include "tools/demoshow/demoPalette.h"

#include <algorithm>
#include <limits>

namespace demo {
namespace {

constexpr int kFullEntries = 176;
constexpr int kShadowEntries = 48;
constexpr int kTextEntries = 256 - kFullEntries - kShadowEntries;
constexpr float kShadowBrightness = 0.45f;

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
// Dither amplitude in 8-bit steps, about the spacing of neighbouring ramp entries.
constexpr int kDitherSteps = 6;

std::array<std::uint8_t, 3> Entry(Colour c)
{
    return {RgbImage::ToByte(c.r), RgbImage::ToByte(c.g), RgbImage::ToByte(c.b)};
}

// Nearest entry by a squared distance weighted roughly as the eye weighs the channels.
std::uint8_t NearestEntry(const Palette& palette, int r, int g, int b)
{
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < 256; ++i) {
        long dr = r - palette[i][0], dg = g - palette[i][1], db = b - palette[i][2];
        long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

}  // namespace

Palette MakeRampPalette(const ColourRamp& ramp, const TextStyle& text)
{
    Palette palette{};
    int next = 0;
    for (int i = 0; i < kFullEntries; ++i)
        palette[next++] = Entry(ramp.At(static_cast<float>(i) / (kFullEntries - 1)));
    for (int i = 0; i < kShadowEntries; ++i)
        palette[next++] = Entry(Scale(ramp.At(static_cast<float>(i) / (kShadowEntries - 1)), kShadowBrightness));
    for (int i = 0; i < kTextEntries; ++i)
        palette[next++] = Entry(Mix(text.outline, text.fill, static_cast<float>(i) / (kTextEntries - 1)));
    return palette;
}

IndexedImage Quantise(const RgbImage& image, const Palette& palette)
{
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.palette = palette;
    out.index.resize(static_cast<std::size_t>(image.width) * image.height);

    // Nearest entries are looked up once per cell of a 64 x 64 x 64 colour cube, when first needed.
    constexpr int kUnknown = -1;
    std::vector<int> cube(64 * 64 * 64, kUnknown);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.At(x, y);
            int offset = (kBayer[y & 3][x & 3] * 2 - 15) * kDitherSteps / 32;
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] = std::clamp(p[c] + offset, 0, 255) >> 2;
            int key = (channel[0] << 12) | (channel[1] << 6) | channel[2];
            if (cube[key] == kUnknown)
                cube[key] = NearestEntry(palette, channel[0] * 4 + 2, channel[1] * 4 + 2, channel[2] * 4 + 2);
            out.index[static_cast<std::size_t>(y) * image.width + x] = static_cast<std::uint8_t>(cube[key]);
        }
    }
    return out;
}

}  // namespace demo
