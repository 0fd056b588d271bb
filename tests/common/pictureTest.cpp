// The picture helpers the tools share: natural name order, placement in a frame, and dithering to the
// levels of a 16-bit display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/levelDither.h"
#include "common/naturalOrder.h"
#include "common/pictureFit.h"

namespace {

using namespace lumivane::tools;

TEST(NaturalOrder, NumbersCompareByValueAndTheOrderIsTotal)
{
    const std::vector<std::string> sorted = {"img2.png",  "img10.png",    "img10a.png",  "img010b.png",  "Img11.png",
                                             "img100.png", "IMG_0001.jpg", "photo 9.jpg", "photo 10.jpg", "z.jpg"};
    std::vector<std::string> names = sorted;
    std::reverse(names.begin(), names.end());
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, sorted);
    // Names equal but for case or leading zeros still have one order, so no file is lost between them.
    EXPECT_TRUE(NaturalLess("IMG1.png", "img1.png") != NaturalLess("img1.png", "IMG1.png"));
    EXPECT_TRUE(NaturalLess("a01", "a1") != NaturalLess("a1", "a01"));
    EXPECT_FALSE(NaturalLess("a1", "a1"));
    // Digit runs longer than any integer.
    EXPECT_TRUE(NaturalLess("x99999999999999999999999", "x100000000000000000000000"));
}

TEST(PicturePlacement, FitsCentredBetweenBarsOrFillsAndCrops)
{
    struct Case {
        int width, height;
        FitMode mode;
        Placement expected;
    };
    const Case cases[] = {
        {640, 480, FitMode::Fit, {0, 0, 640, 480, 0, 0, 1, 1}},
        {1920, 1080, FitMode::Fit, {0, 60, 640, 360, 0, 0, 1, 1}},
        {70, 46, FitMode::Fit, {0, 29, 640, 421, 0, 0, 1, 1}},      // 420.57 rounds up
        {4000, 500, FitMode::Fit, {0, 200, 640, 80, 0, 0, 1, 1}},
        {500, 4000, FitMode::Fit, {290, 0, 60, 480, 0, 0, 1, 1}},
        {333, 251, FitMode::Fit, {1, 0, 637, 480, 0, 0, 1, 1}},     // the odd bar pixel goes right
        {1, 1, FitMode::Fit, {80, 0, 480, 480, 0, 0, 1, 1}},
        {100000, 1, FitMode::Fit, {0, 0, 0, 0, 0, 0, 1, 1}},        // thinner than a pixel
        {1920, 1080, FitMode::Fill, {0, 0, 640, 480, 0.125, 0, 0.875, 1}},
        {480, 640, FitMode::Fill, {0, 0, 640, 480, 0, 0.21875, 1, 0.78125}},
        {100000, 1, FitMode::Fill, {0, 0, 640, 480, 0.5 - 640.0 / 480 / 200000, 0, 0.5 + 640.0 / 480 / 200000, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Placement p = PlacePicture(c.width, c.height, 640, 480, c.mode);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_NEAR(p.left, c.expected.left, 1e-12);
        EXPECT_NEAR(p.top, c.expected.top, 1e-12);
        EXPECT_NEAR(p.right, c.expected.right, 1e-12);
        EXPECT_NEAR(p.bottom, c.expected.bottom, 1e-12);
    }
}

TEST(LevelDither, LevelValuesSpanTheRangeAndNarrowBackToTheirLevel)
{
    for (int bits : {4, 5, 6}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(LevelValue(0, bits), 0);
        EXPECT_EQ(LevelValue((1 << bits) - 1, bits), 255);
        for (int level = 0; level < (1 << bits); ++level)
            EXPECT_EQ(LevelValue(level, bits) >> (8 - bits), level);
        for (int v = 0; v < 256; ++v) {
            const int nearest = NearestLevelValue(static_cast<std::uint8_t>(v), bits);
            for (int level = 0; level < (1 << bits); ++level)
                EXPECT_LE(std::abs(nearest - v), std::abs(LevelValue(level, bits) - v));
        }
    }
    EXPECT_EQ(LevelValue(0x1A, 5), 0xD6);
    EXPECT_EQ(LevelValue(0x2B, 6), 0xAE);
}

// A slow gradient, as in a sky: the show keeps the top 5 bits of red and blue and 6 of green.
double WorstBlockError(bool dither)
{
    const int width = 640, height = 64;
    std::vector<std::uint16_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] =
                    static_cast<std::uint16_t>((100.0 + 12.0 * x / width) * 257);
    std::vector<std::uint8_t> out(rgb.size());
    if (dither)
        DitherToLevels(rgb.data(), width, height, out.data(), static_cast<std::size_t>(width) * 3, ChannelBits{});
    else
        RoundTo8Bits(rgb.data(), width, height, out.data(), static_cast<std::size_t>(width) * 3);
    const int bits[3] = {5, 6, 5};
    double worst = 0;
    for (int bx = 0; bx < width; bx += 16) {
        for (int c = 0; c < 3; ++c) {
            double shown = 0, wanted = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = bx; x < bx + 16; ++x) {
                    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3 + c;
                    shown += LevelValue(out[at] >> (8 - bits[c]), bits[c]);
                    wanted += rgb[at] / 257.0;
                }
            }
            worst = std::max(worst, std::abs(shown - wanted) / (16.0 * height));
        }
    }
    return worst;
}

TEST(LevelDither, AGradientShowsNoBandsOnceTheShowNarrowsIt)
{
    // Dithered, every block of 16 columns shows the gradient's own brightness within half a step of
    // 8 bits; narrowed without dithering it steps in bands of up to 8.
    EXPECT_LT(WorstBlockError(true), 0.5);
    EXPECT_GT(WorstBlockError(false), 3.0);
}

}  // namespace
