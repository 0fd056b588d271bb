// Pictures written by ImageMagick and by Pillow decode to the colours those programs decode them to.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/fxPixelFormat.h"
#include "platform/win32/debugOutput.h"
#include "tests/image/pcxBuilder.h"
#include "tests/image/pngReader.h"
#include "tests/support/testFiles.h"

using namespace fennic::test;

namespace {

constexpr std::uint8_t kFill = 0xEE;

struct Fixture {
    const char* name;  // <name>.pcx, and <name>.png as the writing program decodes it
    int planes;
    int bytesPerLine;
};

// ImageMagick writes odd line lengths as they are; Pillow pads them to even.
const Fixture kFixtures[] = {
    {"im-small-8", 1, 37},   {"im-small-24", 3, 37},  {"im-wide-8", 1, 645},   {"im-wide-24", 3, 645},
    {"im-tall-8", 1, 9},     {"im-tall-24", 3, 9},    {"pil-small-8", 1, 38},  {"pil-small-24", 3, 38},
    {"pil-wide-8", 1, 646},  {"pil-wide-24", 3, 646}, {"pil-tall-8", 1, 10},   {"pil-tall-24", 3, 10},
    {"im-none-small-8", 1, 37}, {"im-none-small-24", 3, 37},  // lines stored without packing
};

// Appended piece by piece: GCC 12 warns falsely on operator+ of a long literal and a temporary.
std::string DataPath(const std::string& file)
{
    std::string path = FENNIC_TEST_DATA;
    path += "/pcx/";
    path += file;
    return path;
}

class PcxFixtures : public testing::TestWithParam<Fixture> {
protected:
    void SetUp() override
    {
        FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
        ASSERT_TRUE(ReadPng(DataPath(std::string(GetParam().name) + ".png"), expected));
        path = DataPath(std::string(GetParam().name) + ".pcx");
    }

    // Decodes into a fresh page and checks every pixel: picture colours inside the picture, the fill
    // everywhere the picture does not reach.
    template <class Check>
    void DecodeAndCheck(int width, int height, int bits, Check samePixel)
    {
        FxPage page;
        FillPage(page, width, height, bits, kFill);
        FxPcxDecoder decoder;
        ASSERT_EQ(decoder.DecodeFile(&page, path.c_str(), palette), 1);
        const Bytes bytes = PageBytes(page);
        const int bytesPerPixel = bits / 8;
        const int lineEnd = GetParam().bytesPerLine;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* pixel = &bytes[(static_cast<std::size_t>(y) * width + x) * bytesPerPixel];
                if (x < expected.width && y < expected.height) {
                    ASSERT_TRUE(samePixel(pixel, expected.At(x, y))) << "at " << x << "," << y;
                } else if (x >= lineEnd || y >= expected.height) {
                    ASSERT_EQ(Bytes(pixel, pixel + bytesPerPixel), Bytes(bytesPerPixel, kFill))
                        << "at " << x << "," << y;
                }
            }
    }

    RgbImage expected;
    std::string path;
    FxPcxPaletteEntry palette[256];
};

bool Same16(const std::uint8_t* pixel, const std::uint8_t* rgb)
{
    WORD value;
    std::memcpy(&value, pixel, 2);
    return value == FxRGBToPixel(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

TEST_P(PcxFixtures, SixteenBitPageGetsEachColourThroughTheLayout)
{
    DecodeAndCheck(640, 480, 16, Same16);
    // A page smaller than the picture keeps only what fits.
    DecodeAndCheck(16, 16, 16, Same16);
}

TEST_P(PcxFixtures, OtherLayoutsToo)
{
    FxInitPixelFormat(16, 640, 0x001F, 0x03E0, 0x7C00);
    DecodeAndCheck(640, 480, 16, Same16);
}

TEST_P(PcxFixtures, EightAndTwentyFourBitPagesFollowTheDepthTable)
{
    if (GetParam().planes == 1) {
        DecodeAndCheck(640, 480, 8, [this](const std::uint8_t* pixel, const std::uint8_t* rgb) {
            const FxPcxPaletteEntry& c = palette[*pixel];
            return c.red == rgb[0] && c.green == rgb[1] && c.blue == rgb[2] && c.reserved == 0;
        });
        FxPage page;
        FillPage(page, 20, 20, 24, kFill);
        FxPcxDecoder decoder;
        EXPECT_EQ(decoder.DecodeFile(&page, path.c_str(), nullptr), 1);
        EXPECT_EQ(PageBytes(page), Bytes(20 * 20 * 3, kFill));
    } else {
        DecodeAndCheck(640, 480, 24, [](const std::uint8_t* pixel, const std::uint8_t* rgb) {
            return std::memcmp(pixel, rgb, 3) == 0;
        });
        FxPage page;
        FillPage(page, 20, 20, 8, kFill);
        FxPcxDecoder decoder;
        fennic::trace::Capture capture;
        EXPECT_EQ(decoder.DecodeFile(&page, path.c_str(), nullptr), 1);
        EXPECT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(PageBytes(page), Bytes(20 * 20, kFill));
    }
}

TEST_P(PcxFixtures, GetInfoTellsLineLengthLinesAndDepth)
{
    FxPcxDecoder decoder;
    SIZE size = {};
    INT bits = 0;
    ASSERT_EQ(decoder.GetInfo(path.c_str(), size, bits), 1);
    EXPECT_EQ(size.cx, GetParam().bytesPerLine);
    EXPECT_EQ(size.cy, expected.height);
    EXPECT_EQ(bits, GetParam().planes == 1 ? 8 : 24);
}

INSTANTIATE_TEST_SUITE_P(Files, PcxFixtures, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
