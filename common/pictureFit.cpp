// Placement of a picture in a frame, and its scaling through stb_image_resize in linear light.
#include "common/pictureFit.h"

#include <cstdint>
#include <new>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include "stb_image_resize.h"
#pragma GCC diagnostic pop

namespace lumivane::tools {

namespace {

// a * b / c rounded to the nearest whole number, halves up, for positive values.
int ScaleRounded(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return static_cast<int>((2 * a * b + c) / (2 * c));
}

}  // namespace

Placement PlacePicture(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight, FitMode mode)
{
    Placement placement;
    if (sourceWidth <= 0 || sourceHeight <= 0 || frameWidth <= 0 || frameHeight <= 0)
        return placement;
    // Comparing cross products keeps the choice exact for pictures of the frame's own shape.
    const bool wider = static_cast<std::int64_t>(sourceWidth) * frameHeight >=
                       static_cast<std::int64_t>(sourceHeight) * frameWidth;
    if (mode == FitMode::Fill) {
        placement.width = frameWidth;
        placement.height = frameHeight;
        if (wider) {
            const double used = static_cast<double>(frameWidth) * sourceHeight /
                                (static_cast<double>(frameHeight) * sourceWidth);
            placement.left = (1 - used) / 2;
            placement.right = 1 - placement.left;
        } else {
            const double used = static_cast<double>(frameHeight) * sourceWidth /
                                (static_cast<double>(frameWidth) * sourceHeight);
            placement.top = (1 - used) / 2;
            placement.bottom = 1 - placement.top;
        }
        return placement;
    }
    if (wider) {
        placement.width = frameWidth;
        placement.height = ScaleRounded(sourceHeight, frameWidth, sourceWidth);
    } else {
        placement.width = ScaleRounded(sourceWidth, frameHeight, sourceHeight);
        placement.height = frameHeight;
    }
    if (placement.width == 0 || placement.height == 0) {
        placement.width = placement.height = 0;
        return placement;
    }
    placement.x = (frameWidth - placement.width) / 2;
    placement.y = (frameHeight - placement.height) / 2;
    return placement;
}

bool ScalePicture(const Picture& picture, const Placement& placement, std::vector<std::uint16_t>& scaled)
{
    const std::size_t samples =
        static_cast<std::size_t>(placement.width) * placement.height * static_cast<std::size_t>(picture.channels);
    const int alpha = picture.HasAlpha() ? picture.channels - 1 : STBIR_ALPHA_CHANNEL_NONE;
    const stbir_filter filter = static_cast<double>(placement.width) <
                                        picture.width * (placement.right - placement.left)
                                    ? STBIR_FILTER_MITCHELL
                                    : STBIR_FILTER_CATMULLROM;
    try {
        scaled.assign(samples, 0);
        std::vector<std::uint8_t> narrow;
        void* output = scaled.data();
        if (!picture.wide) {
            narrow.resize(samples);
            output = narrow.data();
        }
        const int ok = stbir_resize_region(
            picture.bytes.data(), picture.width, picture.height, static_cast<int>(picture.RowBytes()), output,
            placement.width, placement.height, 0, picture.wide ? STBIR_TYPE_UINT16 : STBIR_TYPE_UINT8,
            picture.channels, alpha, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, filter, filter, STBIR_COLORSPACE_SRGB,
            nullptr, static_cast<float>(placement.left), static_cast<float>(placement.top),
            static_cast<float>(placement.right), static_cast<float>(placement.bottom));
        if (!ok)
            return false;
        if (!picture.wide) {
            for (std::size_t i = 0; i < samples; ++i)
                scaled[i] = static_cast<std::uint16_t>(narrow[i] * 257);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace lumivane::tools
