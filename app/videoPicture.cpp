// The picture's place in a video frame and its conversion to 4:2:0 planes at the same size.
#include "app/videoPicture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// BT.601 in limited range (16-235 luma, 16-240 chroma), in 16 fractional bits.
constexpr int kYr = 16829, kYg = 33039, kYb = 6416;
constexpr int kUr = -9714, kUg = -19070, kUb = 28784;
constexpr int kVr = 28784, kVg = -24103, kVb = -4681;

inline std::uint8_t LumaOf(int r, int g, int b)
{
    return static_cast<std::uint8_t>((kYr * r + kYg * g + kYb * b + (16 << 16) + (1 << 15)) >> 16);
}

// Chroma from the sums of four pixels' channels: two more fractional bits.
inline std::uint8_t ChromaU(int r4, int g4, int b4)
{
    return static_cast<std::uint8_t>((kUr * r4 + kUg * g4 + kUb * b4 + (128 << 18) + (1 << 17)) >> 18);
}

inline std::uint8_t ChromaV(int r4, int g4, int b4)
{
    return static_cast<std::uint8_t>((kVr * r4 + kVg * g4 + kVb * b4 + (128 << 18) + (1 << 17)) >> 18);
}

// Walks the picture by 2 x 2 blocks; an odd last column or row repeats its neighbour. rgbAt(x, y) gives
// the pixel as 0x00RRGGBB, lumaAt(x, y) its luma.
template <class RgbAt, class LumaAt>
void ToYuv(int width, int height, const YuvPlanes& planes, RgbAt rgbAt, LumaAt lumaAt)
{
    for (int y = 0; y < height; y += 2) {
        const int y1 = std::min(y + 1, height - 1);
        std::uint8_t* luma0 = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yPitch;
        std::uint8_t* luma1 = planes.y + static_cast<std::ptrdiff_t>(y1) * planes.yPitch;
        std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(y / 2) * planes.uvPitch;
        std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(y / 2) * planes.uvPitch;
        for (int x = 0; x < width; x += 2) {
            const int x1 = std::min(x + 1, width - 1);
            const std::uint32_t a = rgbAt(x, y), b = rgbAt(x1, y), c = rgbAt(x, y1), d = rgbAt(x1, y1);
            // The four pixels' channels added at once: each sum fits its ten bits.
            const std::uint32_t low = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
            const std::uint32_t mid = ((a >> 8) & 0xFFu) + ((b >> 8) & 0xFFu) + ((c >> 8) & 0xFFu) + ((d >> 8) & 0xFFu);
            const int r4 = static_cast<int>(low >> 16), g4 = static_cast<int>(mid), b4 = static_cast<int>(low & 0xFFFFu);
            u[x / 2] = ChromaU(r4, g4, b4);
            v[x / 2] = ChromaV(r4, g4, b4);
            luma0[x] = lumaAt(x, y);
            luma0[x1] = lumaAt(x1, y);
            luma1[x] = lumaAt(x, y1);
            luma1[x1] = lumaAt(x1, y1);
        }
    }
}

inline std::uint16_t PixelAt(const std::uint8_t* pixels, int pitch, int x, int y)
{
    const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * pitch + 2 * x;
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

PictureBox PlacePicture(int sourceWidth, int sourceHeight, int videoWidth, int videoHeight)
{
    PictureBox box;
    if (sourceWidth <= 0 || sourceHeight <= 0 || videoWidth <= 0 || videoHeight <= 0)
        return box;
    const long long sw = sourceWidth, sh = sourceHeight, vw = videoWidth, vh = videoHeight;
    if (vw * sh <= vh * sw) {  // the width decides: bars above and below
        box.width = videoWidth;
        box.height = static_cast<int>(std::min(vh, (vw * sh + sw / 2) / sw));
    } else {  // the height decides: bars at the sides
        box.height = videoHeight;
        box.width = static_cast<int>(std::min(vw, (vh * sw + sh / 2) / sh));
    }
    // Even sizes and places keep each 2 x 2 block of colour inside the picture or inside a bar.
    box.width = std::max(2, box.width & ~1);
    box.height = std::max(2, box.height & ~1);
    box.x = ((videoWidth - box.width) / 2) & ~1;
    box.y = ((videoHeight - box.height) / 2) & ~1;
    const bool whole = box.width % sourceWidth == 0 && box.height % sourceHeight == 0 &&
                       box.width / sourceWidth == box.height / sourceHeight;
    box.scale = whole ? box.width / sourceWidth : 0;
    return box;
}

YuvColour YuvOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return {LumaOf(red, green, blue), ChromaU(4 * red, 4 * green, 4 * blue), ChromaV(4 * red, 4 * green, 4 * blue)};
}

void FillPlanes(const YuvPlanes& planes, int x, int y, int width, int height, YuvColour colour)
{
    if (width <= 0 || height <= 0)
        return;
    for (int row = y; row < y + height; ++row)
        std::memset(planes.y + static_cast<std::ptrdiff_t>(row) * planes.yPitch + x, colour.y,
                    static_cast<std::size_t>(width));
    for (int row = y / 2; row < (y + height + 1) / 2; ++row) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * planes.uvPitch + x / 2;
        std::memset(planes.u + at, colour.u, static_cast<std::size_t>((width + 1) / 2));
        std::memset(planes.v + at, colour.v, static_cast<std::size_t>((width + 1) / 2));
    }
}

PixelWidening::PixelWidening(const fennic::backend::PixelMasks& masks) : m_rgb(65536), m_luma(65536)
{
    const fennic::backend::PixelChannels channels = fennic::backend::ChannelsOf(masks);
    for (std::uint32_t pixel = 0; pixel < 65536; ++pixel) {
        const std::uint32_t rgb = fennic::backend::WidenPixel(pixel, channels);
        m_rgb[pixel] = rgb;
        m_luma[pixel] = LumaOf(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                               static_cast<int>(rgb & 0xFF));
    }
}

void PixelWidening::ToRgb(const std::uint8_t* pixels, int pitch, int width, int height, std::uint8_t* rgb) const
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = m_rgb[PixelAt(pixels, pitch, x, y)];
            *rgb++ = static_cast<std::uint8_t>(c >> 16);
            *rgb++ = static_cast<std::uint8_t>(c >> 8);
            *rgb++ = static_cast<std::uint8_t>(c);
        }
}

void PixelsToYuv(const std::uint8_t* pixels, int pitch, int width, int height, const PixelWidening& widening,
                 const YuvPlanes& planes)
{
    // The general walk repeats an odd last column or row, and reads the pixels byte by byte.
    if (width % 2 || height % 2 || std::endian::native != std::endian::little) {
        ToYuv(
            width, height, planes, [&](int x, int y) { return widening.Rgb(PixelAt(pixels, pitch, x, y)); },
            [&](int x, int y) { return widening.Luma(PixelAt(pixels, pitch, x, y)); });
        return;
    }
    // Even sizes, as the show's: two rows at a time, two pixels of each read as one word.
    for (int y = 0; y < height; y += 2) {
        const std::uint8_t* row0 = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        const std::uint8_t* row1 = row0 + pitch;
        std::uint8_t* luma0 = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yPitch;
        std::uint8_t* luma1 = luma0 + planes.yPitch;
        std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(y / 2) * planes.uvPitch;
        std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(y / 2) * planes.uvPitch;
        for (int x = 0; x < width; x += 2) {
            std::uint32_t top = 0, bottom = 0;
            std::memcpy(&top, row0 + 2 * x, 4);
            std::memcpy(&bottom, row1 + 2 * x, 4);
            const auto p0 = static_cast<std::uint16_t>(top), p1 = static_cast<std::uint16_t>(top >> 16);
            const auto p2 = static_cast<std::uint16_t>(bottom), p3 = static_cast<std::uint16_t>(bottom >> 16);
            const std::uint32_t a = widening.Rgb(p0), b = widening.Rgb(p1), c = widening.Rgb(p2), d = widening.Rgb(p3);
            const std::uint32_t low = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
            const std::uint32_t mid = ((a >> 8) & 0xFFu) + ((b >> 8) & 0xFFu) + ((c >> 8) & 0xFFu) + ((d >> 8) & 0xFFu);
            const int r4 = static_cast<int>(low >> 16), g4 = static_cast<int>(mid), b4 = static_cast<int>(low & 0xFFFFu);
            u[x / 2] = ChromaU(r4, g4, b4);
            v[x / 2] = ChromaV(r4, g4, b4);
            luma0[x] = widening.Luma(p0);
            luma0[x + 1] = widening.Luma(p1);
            luma1[x] = widening.Luma(p2);
            luma1[x + 1] = widening.Luma(p3);
        }
    }
}

void RgbToYuv(const std::uint8_t* rgb, int width, int height, const YuvPlanes& planes)
{
    const auto at = [&](int x, int y) { return rgb + 3 * (static_cast<std::ptrdiff_t>(y) * width + x); };
    ToYuv(
        width, height, planes,
        [&](int x, int y) {
            const std::uint8_t* p = at(x, y);
            return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        },
        [&](int x, int y) {
            const std::uint8_t* p = at(x, y);
            return LumaOf(p[0], p[1], p[2]);
        });
}
