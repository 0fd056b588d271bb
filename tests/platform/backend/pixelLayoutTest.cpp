// The table of pixel layouts and the widening of their channels to 8 bits.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend/pixelLayout.h"

namespace fennic::test {
namespace {

using backend::PixelLayout;

TEST(PixelLayoutTable, EachLayoutIsFoundByItsNameAndByItsMasks)
{
    struct Case {
        PixelLayout layout;
        const char* name;
        const char* title;
        int redBits, greenBits, blueBits;
    };
    const Case cases[] = {
        {PixelLayout::Rgb565, "565", "RGB_565", 5, 6, 5},    {PixelLayout::Rgb555, "555", "RGB_555", 5, 5, 5},
        {PixelLayout::Rgb655, "655", "RGB_655", 6, 5, 5},    {PixelLayout::Rgb4444, "4444", "RGB_4444", 4, 4, 4},
        {PixelLayout::Bgr555, "bgr555", "BGR_555", 5, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(backend::PixelLayoutName(c.layout), c.name);
        EXPECT_STREQ(backend::PixelLayoutTitle(c.layout), c.title);
        PixelLayout parsed = PixelLayout::Rgb565;
        ASSERT_TRUE(backend::ParsePixelLayout(c.name, &parsed));
        EXPECT_EQ(parsed, c.layout);
        const backend::PixelMasks masks = backend::MasksOf(c.layout);
        PixelLayout found = PixelLayout::Rgb565;
        ASSERT_TRUE(backend::LayoutOfMasks(masks, &found));
        EXPECT_EQ(found, c.layout);
        const backend::PixelChannels channels = backend::ChannelsOf(masks);
        EXPECT_EQ(channels.red.bits, c.redBits);
        EXPECT_EQ(channels.green.bits, c.greenBits);
        EXPECT_EQ(channels.blue.bits, c.blueBits);
        // No two channels share a bit, and a full channel widens to its top value with the low bits zero.
        EXPECT_EQ(masks.red & masks.green, 0u);
        EXPECT_EQ((masks.red | masks.green) & masks.blue, 0u);
        EXPECT_EQ(backend::WidenPixel(masks.red, channels), (0xFFu << (8 - c.redBits) & 0xFFu) << 16);
        EXPECT_EQ(backend::WidenPixel(masks.green, channels), (0xFFu << (8 - c.greenBits) & 0xFFu) << 8);
        EXPECT_EQ(backend::WidenPixel(masks.blue, channels), 0xFFu << (8 - c.blueBits) & 0xFFu);
    }
    PixelLayout untouched = PixelLayout::Rgb555;
    EXPECT_FALSE(backend::ParsePixelLayout("RGB_565", &untouched));
    EXPECT_FALSE(backend::ParsePixelLayout("", &untouched));
    EXPECT_FALSE(backend::LayoutOfMasks({0xF800, 0x07E0, 0x0000}, &untouched));
    EXPECT_EQ(untouched, PixelLayout::Rgb555);
}

TEST(PixelLayoutTable, ChannelsOfAnyMaskWidenByShifting)
{
    struct Case {
        std::uint32_t mask;
        int shift, bits;
        std::uint32_t pixel, widened;
    };
    const Case cases[] = {
        {0x0000, 0, 0, 0xFFFF, 0x00},          // no channel
        {0x0001, 0, 1, 0x0001, 0x80},          // one bit
        {0x8000, 15, 1, 0xFFFF, 0x80},         // the top bit
        {0x03E0, 5, 5, 0x0020, 0x08},          // the lowest step of five bits
        {0xFFF0, 4, 12, 0xABC0, 0xAB},         // more than 8 bits keep their top 8
        {0xFFFF, 0, 16, 0x1234, 0x12},
        {0x1F0000, 0, 0, 0x1F0000, 0x00},      // bits above 15 are no pixel's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const backend::PixelChannel channel = backend::ChannelOf(c.mask);
        EXPECT_EQ(channel.shift, c.shift);
        EXPECT_EQ(channel.bits, c.bits);
        EXPECT_EQ(backend::WidenedChannel(c.pixel, channel), c.widened);
    }
}

}  // namespace
}  // namespace fennic::test
