// Pixel layout detection and the split, join and blend tables, for the layouts displays report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/fxPixelFormat.h"
#include "platform/win32/debugOutput.h"

namespace {

struct Masks {
    DWORD red, green, blue;
};

constexpr Masks k565 = {0xF800, 0x07E0, 0x001F};
constexpr Masks k555 = {0x7C00, 0x03E0, 0x001F};
constexpr Masks k655 = {0xFC00, 0x03E0, 0x001F};
constexpr Masks k4444 = {0x0F00, 0x00F0, 0x000F};
constexpr Masks kBgr555 = {0x001F, 0x03E0, 0x7C00};
constexpr Masks kRedLow565 = {0x001F, 0x07E0, 0xF800};

std::vector<std::string> Init(const Masks& m, INT pitch = 640)
{
    fennic::trace::Capture capture;
    FxInitPixelFormat(16, pitch, m.red, m.green, m.blue);
    return capture.Lines();
}

DWORD Red(DWORD split) { return (split >> 16) & 0xFF; }
DWORD Green(DWORD split) { return (split >> 8) & 0xFF; }
DWORD Blue(DWORD split) { return split & 0xFF; }

DWORD Rejoin(DWORD pixel)
{
    const DWORD s = FxSplitTable[pixel];
    return FxJoinTable[FX_JOIN_RED][Red(s)] | FxJoinTable[FX_JOIN_GREEN][Green(s)] | FxJoinTable[FX_JOIN_BLUE][Blue(s)];
}

BYTE Blend(DWORD level, DWORD a, DWORD b) { return FxBlendTable[level * 65536 + a * 256 + b]; }

}  // namespace

TEST(PixelFormat, NamedLayoutsTraceTheirMasksAndName)
{
    struct Case {
        Masks masks;
        const char* maskLine;
        const char* nameLine;  // null: no name line
    };
    const Case cases[] = {
        {k565, "Fennic> The video-card used on this machine has R:5(f800) G:6(07e0) B:5(001f) 16bit mode\n",
         "Fennic> FX_RGB_565\n"},
        {k555, "Fennic> The video-card used on this machine has R:5(7c00) G:5(03e0) B:5(001f) 16bit mode\n",
         "Fennic> FX_RGB_555\n"},
        {k655, "Fennic> The video-card used on this machine has R:6(fc00) G:5(03e0) B:5(001f) 16bit mode\n",
         "Fennic> FX_RGB_655\n"},
        {k4444, "Fennic> The video-card used on this machine has R:4(0f00) G:4(00f0) B:4(000f) 16bit mode\n",
         "Fennic> FX_RGB_4444\n"},
        {kBgr555, "Fennic> The video-card used on this machine has R:5(001f) G:5(03e0) B:5(7c00) 16bit mode\n",
         "Fennic> FX_BGR_555\n"},
        {kRedLow565, "Fennic> The video-card used on this machine has R:5(001f) G:6(07e0) B:5(f800) 16bit mode\n",
         nullptr},
        // The overlapping sets no display reports name nothing.
        {{0xFE00, 0x03E0, 0x001F}, "Fennic> The video-card used on this machine has R:7(fe00) G:5(03e0) B:5(001f) 16bit mode\n",
         nullptr},
        {{0x001F, 0x03E0, 0x7E00}, "Fennic> The video-card used on this machine has R:5(001f) G:5(03e0) B:6(7e00) 16bit mode\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maskLine);
        std::vector<std::string> expected = {c.maskLine};
        if (c.nameLine)
            expected.push_back(c.nameLine);
        EXPECT_EQ(Init(c.masks), expected);
    }
}

TEST(PixelFormat, LayoutRecordHoldsCountsShiftsAndWhatWasPassed)
{
    Init(k565, 321);
    EXPECT_EQ(FxPixelLayout.nBits, 16);
    EXPECT_EQ(FxPixelLayout.nPitch, 321);
    EXPECT_EQ(FxPixelLayout.dwRMask, 0xF800u);
    EXPECT_EQ(FxPixelLayout.dwGMask, 0x07E0u);
    EXPECT_EQ(FxPixelLayout.dwBMask, 0x001Fu);
    EXPECT_EQ(FxPixelLayout.nRBits, 5);
    EXPECT_EQ(FxPixelLayout.nGBits, 6);
    EXPECT_EQ(FxPixelLayout.nBBits, 5);
    EXPECT_EQ(FxPixelLayout.nRShift, 11);
    EXPECT_EQ(FxPixelLayout.nGShift, 5);
    EXPECT_EQ(FxPixelLayout.nBShift, 0);

    // Bits above 15 are neither counted nor taken as a shift; a mask of 0 is an empty channel.
    Init({0x30000, 0x10007E0, 0});
    EXPECT_EQ(FxPixelLayout.dwRMask, 0x30000u);
    EXPECT_EQ(FxPixelLayout.nRBits, 0);
    EXPECT_EQ(FxPixelLayout.nRShift, 0);
    EXPECT_EQ(FxPixelLayout.nGBits, 6);
    EXPECT_EQ(FxPixelLayout.nGShift, 5);
    EXPECT_EQ(FxPixelLayout.nBBits, 0);
    EXPECT_EQ(FxPixelLayout.nBShift, 0);
    EXPECT_EQ(FxRGBToPixel(255, 0, 255), 0u);
    EXPECT_EQ(FxSplitTable[0xFFFF], 0x0000FC00u);
}

TEST(PixelFormat, WorkedValues)
{
    Init(k565);
    EXPECT_EQ(FxSplitTable[0xFFFF], 0x00F8FCF8u);
    EXPECT_EQ(FxSplitTable[0x8410], 0x00808080u);
    EXPECT_EQ(FxSplitTable[0x1234], (16u << 16) | (68u << 8) | 160u);
    EXPECT_EQ(FxJoinTable[FX_JOIN_RED][255], 0xF800);
    EXPECT_EQ(FxJoinTable[FX_JOIN_GREEN][255], 0x07E0);
    EXPECT_EQ(FxJoinTable[FX_JOIN_BLUE][255], 0x001F);
    EXPECT_EQ(FxJoinTable[FX_JOIN_RED][7], 0x0000);
    EXPECT_EQ(FxJoinTable[FX_JOIN_RED][8], 0x0800);
    EXPECT_EQ(FxRGBToPixel(128, 64, 32), 0x8204u);
    EXPECT_EQ(FxRGBToPixel(255, 255, 255), 0xFFFFu);

    struct BlendCase {
        DWORD level, a, b;
        BYTE expected;
    };
    const BlendCase blends[] = {
        {0, 200, 100, 200}, {8, 200, 100, 175}, {16, 0, 255, 127}, {16, 255, 0, 127},
        {1, 0, 255, 7},     {31, 0, 255, 247},  {31, 255, 0, 7},
    };
    for (const BlendCase& c : blends)
        EXPECT_EQ(Blend(c.level, c.a, c.b), c.expected) << "L=" << c.level << " a=" << c.a << " b=" << c.b;

    Init(k555);
    EXPECT_EQ(FxSplitTable[0x7FFF], 0x00F8F8F8u);
    EXPECT_EQ(FxJoinTable[FX_JOIN_GREEN][255], 0x03E0);
    EXPECT_EQ(FxRGBToPixel(128, 64, 32), 0x4104u);
    EXPECT_EQ(FxRGBToPixel(255, 255, 255), 0x7FFFu);

    Init(k4444);
    EXPECT_EQ(FxRGBToPixel(128, 64, 32), 0x0842u);
    EXPECT_EQ(FxRGBToPixel(255, 255, 255), 0x0FFFu);
    EXPECT_EQ(FxSplitTable[0xF000], 0u);  // the top nibble belongs to no channel
}

TEST(PixelFormat, RedInTheLowBitsStillWorks)
{
    Init(kRedLow565);
    EXPECT_EQ(FxRGBToPixel(255, 0, 0), 0x001Fu);
    EXPECT_EQ(FxRGBToPixel(0, 0, 255), 0xF800u);
    EXPECT_EQ(FxSplitTable[0x001F], 0x00F80000u);

    Init(kBgr555);
    EXPECT_EQ(FxRGBToPixel(255, 0, 0), 0x001Fu);
    EXPECT_EQ(FxRGBToPixel(0, 0, 255), 0x7C00u);
}

TEST(PixelFormat, OnlyTheLowEightBitsOfEachArgumentCount)
{
    Init(k565);
    EXPECT_EQ(FxRGBToPixel(0x1FF, 0, 0), FxRGBToPixel(0xFF, 0, 0));
    EXPECT_EQ(FxRGBToPixel(0, 0x1FF, 0), FxRGBToPixel(0, 0xFF, 0));
    EXPECT_EQ(FxRGBToPixel(0, 0, 0xFFFFFF80), FxRGBToPixel(0, 0, 0x80));
    EXPECT_EQ(FxRGBToPixel(256, 256, 256), 0u);  // wraps, no clamping
}

TEST(PixelFormat, BlendTableMatchesTheMixEverywhere)
{
    Init(k565);
    for (DWORD level = 0; level < 32; ++level) {
        for (DWORD a = 0; a < 256; ++a) {
            for (DWORD b = 0; b < 256; ++b) {
                const BYTE expected = static_cast<BYTE>((a * (32 - level) + b * level) / 32);
                if (Blend(level, a, b) != expected) {
                    ADD_FAILURE() << "L=" << level << " a=" << a << " b=" << b << " gave " << int(Blend(level, a, b));
                    return;
                }
            }
        }
    }
    for (DWORD a = 0; a < 256; ++a) {
        for (DWORD b = 0; b < 256; ++b)
            ASSERT_EQ(Blend(0, a, b), a);
        for (DWORD level = 0; level < 32; ++level)
            ASSERT_EQ(Blend(level, a, a), a);
    }
}

TEST(PixelFormat, RejoiningASplitPixelKeepsExactlyTheMaskedBits)
{
    const Masks layouts[] = {k565, k555, k655, k4444, kBgr555, kRedLow565, {0x0F00, 0x00C0, 0x0003}};
    for (const Masks& m : layouts) {
        Init(m);
        const DWORD kept = (m.red | m.green | m.blue) & 0xFFFF;
        for (DWORD p = 0; p < 65536; ++p) {
            ASSERT_EQ(Rejoin(p), p & kept) << std::hex << "masks " << m.red << "/" << m.green << "/" << m.blue
                                           << " pixel " << p;
            ASSERT_EQ(FxSplitTable[p] >> 24, 0u);
        }
    }
}

TEST(PixelFormat, SecondInitRebuildsEveryTable)
{
    Init(k555);
    Init(k565);
    EXPECT_EQ(FxRGBToPixel(255, 255, 255), 0xFFFFu);
    EXPECT_EQ(FxSplitTable[0xFFFF], 0x00F8FCF8u);
    EXPECT_EQ(FxPixelLayout.nGBits, 6);
}

TEST(PixelFormat, ChannelWiderThanEightBitsKeepsItsTopEightBits)
{
    // Red 10 bits at 6..15, green 3 bits, blue 3 bits.
    const std::vector<std::string> lines = Init({0xFFC0, 0x0038, 0x0007});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Fennic> The video-card used on this machine has R:10(ffc0) G:3(0038) B:3(0007) 16bit mode\n");
    EXPECT_EQ(FxJoinTable[FX_JOIN_RED][255], 0xFF00);
    EXPECT_EQ(FxJoinTable[FX_JOIN_RED][1], 0x0100);
    EXPECT_EQ(Red(FxSplitTable[0xFFC0]), 255u);
    EXPECT_EQ(Red(FxSplitTable[0x0100]), 1u);
    EXPECT_EQ(Red(FxSplitTable[0x00C0]), 0u);  // the two lowest red bits are below what 8 bits can say
    for (DWORD p = 0; p < 65536; ++p)
        ASSERT_EQ(Rejoin(p), p & 0xFF3F) << std::hex << p;

    // A full 16-bit channel.
    Init({0xFFFF, 0, 0});
    EXPECT_EQ(FxRGBToPixel(0xAB, 0, 0), 0xAB00u);
    EXPECT_EQ(FxSplitTable[0xAB12], 0x00AB0000u);
}
