// The 16-bit pixel layouts the emulated display can report, and how their channels widen to 8 bits.
#pragma once

#include <cstdint>
#include <string>

namespace fennic::backend {

enum class PixelLayout { Rgb565, Rgb555, Rgb655, Rgb4444, Bgr555 };

struct PixelMasks {
    std::uint32_t red;
    std::uint32_t green;
    std::uint32_t blue;
};

PixelMasks MasksOf(PixelLayout layout);
// "565", "555", "655", "4444", "bgr555": the names FENNIC_PIXEL_LAYOUT takes.
const char* PixelLayoutName(PixelLayout layout);
// "RGB_565", "RGB_555", "RGB_655", "RGB_4444", "BGR_555".
const char* PixelLayoutTitle(PixelLayout layout);
bool ParsePixelLayout(const std::string& name, PixelLayout* layout);
// The layout with exactly these masks; false when no layout has them.
bool LayoutOfMasks(const PixelMasks& masks, PixelLayout* layout);

// The layout for displays opened from now on; beats FENNIC_PIXEL_LAYOUT.
void ChoosePixelLayout(PixelLayout layout);
// Back to FENNIC_PIXEL_LAYOUT (read again), else 5-6-5.
void ForgetPixelLayoutChoice();
// What a display opened now would report. A bad FENNIC_PIXEL_LAYOUT is reported on stderr once.
PixelLayout ChosenPixelLayout();

// Where one channel lies among a pixel's 16 bits.
struct PixelChannel {
    std::uint32_t mask;  // bits 0..15 of the mask
    int shift;           // its lowest set bit, 0 when none
    int bits;            // how many bits are set
};

struct PixelChannels {
    PixelChannel red;
    PixelChannel green;
    PixelChannel blue;
};

constexpr PixelChannel ChannelOf(std::uint32_t mask)
{
    PixelChannel channel{mask & 0xFFFFu, 0, 0};
    for (int bit = 15; bit >= 0; --bit) {
        if (channel.mask & (1u << bit)) {
            channel.shift = bit;
            ++channel.bits;
        }
    }
    return channel;
}

constexpr PixelChannels ChannelsOf(const PixelMasks& masks)
{
    return {ChannelOf(masks.red), ChannelOf(masks.green), ChannelOf(masks.blue)};
}

// A channel's value shifted up to 8 bits with its low bits zero; a channel of more than 8 bits
// keeps its top 8, so no shift is ever negative.
constexpr std::uint32_t WidenChannel(std::uint32_t value, int bits)
{
    return (bits <= 8 ? value << (8 - bits) : value >> (bits - 8)) & 0xFFu;
}

constexpr std::uint32_t WidenedChannel(std::uint32_t pixel, const PixelChannel& channel)
{
    return WidenChannel((pixel & channel.mask) >> channel.shift, channel.bits);
}

// A pixel as 0x00RRGGBB: red in bits 16-23, green in 8-15, blue in 0-7, each channel widened.
constexpr std::uint32_t WidenPixel(std::uint32_t pixel, const PixelChannels& channels)
{
    return WidenedChannel(pixel, channels.red) << 16 | WidenedChannel(pixel, channels.green) << 8 |
           WidenedChannel(pixel, channels.blue);
}

}  // namespace fennic::backend
