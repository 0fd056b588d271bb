// Orientation, fitting, background and dithering of one picture of the show.
#include "tools/makeshow/pictureConvert.h"

#include <new>

namespace makeshow {

namespace {

using lumivane::tools::Picture;
using lumivane::tools::Placement;

// Where pixel (x, y) of the upright picture lies in the stored one, which is width x height.
void StoredPosition(Orientation orientation, int x, int y, int width, int height, int& sx, int& sy)
{
    switch (orientation) {
    case Orientation::Normal: sx = x; sy = y; break;
    case Orientation::MirrorX: sx = width - 1 - x; sy = y; break;
    case Orientation::Turn180: sx = width - 1 - x; sy = height - 1 - y; break;
    case Orientation::MirrorY: sx = x; sy = height - 1 - y; break;
    case Orientation::Transpose: sx = y; sy = x; break;
    case Orientation::TurnRight: sx = y; sy = height - 1 - x; break;
    case Orientation::Transverse: sx = width - 1 - y; sy = height - 1 - x; break;
    case Orientation::TurnLeft: sx = width - 1 - y; sy = x; break;
    }
}

// The scaled picture upright, as RGB over the background, 16 bits a sample.
void Upright(const std::vector<std::uint16_t>& scaled, int channels, int width, int height, Orientation orientation,
             const lumivane::tools::Rgb& background, int uprightWidth, int uprightHeight,
             std::vector<std::uint16_t>& rgb)
{
    const std::uint32_t under[3] = {background.red * 257u, background.green * 257u, background.blue * 257u};
    const bool grey = channels <= 2;
    const bool alpha = channels == 2 || channels == 4;
    std::uint16_t* out = rgb.data();
    for (int y = 0; y < uprightHeight; ++y) {
        for (int x = 0; x < uprightWidth; ++x, out += 3) {
            int sx = 0, sy = 0;
            StoredPosition(orientation, x, y, width, height, sx, sy);
            const std::uint16_t* in = scaled.data() + (static_cast<std::size_t>(sy) * width + sx) * channels;
            const std::uint32_t a = alpha ? in[channels - 1] : 65535u;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = in[grey ? 0 : c];
                // Over the background as picture viewers lay it, on the stored (sRGB) values.
                out[c] = static_cast<std::uint16_t>(
                    (static_cast<std::uint64_t>(value) * a + static_cast<std::uint64_t>(under[c]) * (65535u - a) +
                     32767u) / 65535u);
            }
        }
    }
}

}  // namespace

bool ConvertPicture(const ReadPicture& read, const ConvertOptions& options, std::vector<std::uint8_t>& frame,
                    std::string& reason)
{
    const Picture& picture = read.picture;
    const bool swap = SwapsSides(read.orientation);
    const int uprightWidth = swap ? picture.height : picture.width;
    const int uprightHeight = swap ? picture.width : picture.height;
    const Placement placement =
        lumivane::tools::PlacePicture(uprightWidth, uprightHeight, kShowWidth, kShowHeight, options.mode);
    if (placement.width == 0) {
        reason = "at " + std::to_string(uprightWidth) + " x " + std::to_string(uprightHeight) +
                 " pixels it would be thinner than a pixel once fitted into 640 x 480 (--fill shows a part of it)";
        return false;
    }
    Placement stored = placement;
    if (swap) {
        std::swap(stored.width, stored.height);
        std::swap(stored.left, stored.top);
        std::swap(stored.right, stored.bottom);
    }
    try {
        std::vector<std::uint16_t> scaled;
        if (!lumivane::tools::ScalePicture(picture, stored, scaled)) {
            reason = "there is not enough memory to scale it";
            return false;
        }
        std::vector<std::uint16_t> rgb(static_cast<std::size_t>(placement.width) * placement.height * 3);
        Upright(scaled, picture.channels, stored.width, stored.height, read.orientation, options.background,
                placement.width, placement.height, rgb);

        frame.assign(static_cast<std::size_t>(kShowWidth) * kShowHeight * 3, 0);
        lumivane::tools::Rgb bars = options.background;
        if (options.dither) {
            bars.red = lumivane::tools::NearestLevelValue(bars.red, options.levels.red);
            bars.green = lumivane::tools::NearestLevelValue(bars.green, options.levels.green);
            bars.blue = lumivane::tools::NearestLevelValue(bars.blue, options.levels.blue);
        }
        for (std::size_t i = 0; i < frame.size(); i += 3) {
            frame[i] = bars.red;
            frame[i + 1] = bars.green;
            frame[i + 2] = bars.blue;
        }
        const std::size_t stride = static_cast<std::size_t>(kShowWidth) * 3;
        std::uint8_t* corner = frame.data() + static_cast<std::size_t>(placement.y) * stride + placement.x * 3;
        if (options.dither)
            lumivane::tools::DitherToLevels(rgb.data(), placement.width, placement.height, corner, stride,
                                            options.levels);
        else
            lumivane::tools::RoundTo8Bits(rgb.data(), placement.width, placement.height, corner, stride);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory to convert it";
        return false;
    }
    return true;
}

}  // namespace makeshow
