// Presented frames copied out of the present and widened to RGB bytes.
#include "app/framePixels.h"

#include <algorithm>
#include <cstddef>

namespace headless = fennic::backend::headless;

FramePixels CopyFrame(const headless::Frame& frame)
{
    FramePixels copy;
    copy.width = frame.width;
    copy.height = frame.height;
    copy.masks = frame.masks;
    const std::size_t row = static_cast<std::size_t>(frame.width) * 2;
    copy.pixels.resize(row * static_cast<std::size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y)
        std::copy_n(frame.pixels + static_cast<std::size_t>(y) * frame.pitch, row,
                    copy.pixels.data() + static_cast<std::size_t>(y) * row);
    return copy;
}

std::vector<std::uint8_t> FrameToRgb(const headless::Frame& frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    const fennic::backend::PixelChannels channels = fennic::backend::ChannelsOf(frame.masks);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t widened = fennic::backend::WidenPixel(row[2 * x] | (row[2 * x + 1] << 8), channels);
            *out++ = static_cast<std::uint8_t>(widened >> 16);
            *out++ = static_cast<std::uint8_t>(widened >> 8);
            *out++ = static_cast<std::uint8_t>(widened);
        }
    }
    return rgb;
}

std::vector<std::uint8_t> FrameToRgb(const FramePixels& frame)
{
    return FrameToRgb({frame.pixels.data(), frame.width, frame.height, frame.width * 2, frame.masks, 0});
}
