// The picture's place in a video of another shape, and the conversion of 16-bit frames to 4:2:0 planes.
#include <gtest/gtest.h>

#include <vector>

#include "app/videoPicture.h"

namespace fennic::test {
namespace {

TEST(VideoPicture, ThePictureKeepsItsShapeBetweenEvenBars)
{
    const struct {
        int width, height;
        PictureBox box;
    } cases[] = {
        {640, 480, {0, 0, 640, 480, 1}},
        {1280, 960, {0, 0, 1280, 960, 2}},
        {1920, 1080, {240, 0, 1440, 1080, 0}},
        {2560, 1440, {320, 0, 1920, 1440, 3}},
        {3840, 2160, {480, 0, 2880, 2160, 0}},
        {1080, 1920, {0, 554, 1080, 810, 0}},  // portrait: bars above and below, on even rows
        {320, 240, {0, 0, 320, 240, 0}},
        {16, 7680, {0, 3834, 16, 12, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const PictureBox box = PlacePicture(640, 480, c.width, c.height);
        EXPECT_EQ(box.x, c.box.x);
        EXPECT_EQ(box.y, c.box.y);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
        EXPECT_EQ(box.scale, c.box.scale);
        EXPECT_LE(box.x + box.width, c.width);
        EXPECT_LE(box.y + box.height, c.height);
    }
}

// The planes of a frame, filled with a value no conversion writes, to see what was written.
struct Planes {
    explicit Planes(int width, int height)
        : yPlane(static_cast<std::size_t>(width) * height, 1),
          uPlane(static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2), 1), vPlane(uPlane)
    {
        planes = {yPlane.data(), width, uPlane.data(), vPlane.data(), (width + 1) / 2};
    }
    std::vector<std::uint8_t> yPlane, uPlane, vPlane;
    YuvPlanes planes;
};

// 16-bit frames give the planes of their widened colours, in every layout, even and odd sizes alike;
// and the colours are BT.601's in limited range.
TEST(VideoPicture, SixteenBitFramesConvertAsTheirWidenedColours)
{
    using backend::PixelLayout;
    for (PixelLayout layout : {PixelLayout::Rgb565, PixelLayout::Rgb555, PixelLayout::Bgr555, PixelLayout::Rgb4444}) {
        const PixelWidening widening(backend::MasksOf(layout));
        for (const auto& [width, height] : {std::pair{64, 6}, std::pair{7, 5}}) {
            SCOPED_TRACE(std::string(backend::PixelLayoutName(layout)) + " " + std::to_string(width));
            const int pitch = 2 * width + 6;  // rows with a gap after them
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * height, 0xEE);
            std::vector<std::uint8_t> rgb;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const auto pixel = static_cast<std::uint16_t>(x * 7919 + y * 104729 + x * y * 31);
                    pixels[static_cast<std::size_t>(y) * pitch + 2 * x] = static_cast<std::uint8_t>(pixel);
                    pixels[static_cast<std::size_t>(y) * pitch + 2 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
                    const std::uint32_t c = widening.Rgb(pixel);
                    rgb.insert(rgb.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
                }
            Planes fromPixels(width, height), fromRgb(width, height);
            PixelsToYuv(pixels.data(), pitch, width, height, widening, fromPixels.planes);
            RgbToYuv(rgb.data(), width, height, fromRgb.planes);
            EXPECT_EQ(fromPixels.yPlane, fromRgb.yPlane);
            EXPECT_EQ(fromPixels.uPlane, fromRgb.uPlane);
            EXPECT_EQ(fromPixels.vPlane, fromRgb.vPlane);
            std::vector<std::uint8_t> widened(rgb.size());
            widening.ToRgb(pixels.data(), pitch, width, height, widened.data());
            EXPECT_EQ(widened, rgb);
        }
    }
    const struct {
        std::uint8_t r, g, b;
        YuvColour yuv;
    } colours[] = {{0, 0, 0, {16, 128, 128}},     {255, 255, 255, {235, 128, 128}}, {255, 0, 0, {81, 90, 240}},
                   {0, 255, 0, {145, 54, 34}},    {0, 0, 255, {41, 240, 110}}};
    for (const auto& c : colours) {
        const YuvColour yuv = YuvOf(c.r, c.g, c.b);
        EXPECT_EQ(int(yuv.y), int(c.yuv.y));
        EXPECT_EQ(int(yuv.u), int(c.yuv.u));
        EXPECT_EQ(int(yuv.v), int(c.yuv.v));
    }
}

}  // namespace
}  // namespace fennic::test
