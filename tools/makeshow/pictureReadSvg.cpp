// SVG through librsvg onto a cairo image, then un-premultiplied into 8-bit RGBA.
#include "tools/makeshow/pictureReadSvg.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include <librsvg/rsvg.h>

#include "common/pictureFit.h"

namespace makeshow {

namespace {

struct HandleFree {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

std::string Taken(GError* error)
{
    std::string text = error && error->message ? error->message : "unknown fault";
    if (error)
        g_error_free(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == '.'))
        text.pop_back();
    return text;
}

// The SVG's own size in pixels: its width and height, else its view box.
bool OwnSize(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
        return true;
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasBox, &box);
    if (!hasBox || !(box.width > 0) || !(box.height > 0))
        return false;
    width = box.width;
    height = box.height;
    return true;
}

}  // namespace

bool RenderSvg(const std::uint8_t* data, std::size_t size, int frameWidth, int frameHeight, bool cover,
               std::int64_t maxPixels, lumivane::tools::Picture& picture, std::string& reason)
{
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(rsvg_handle_new_from_data(data, size, &error));
    if (!handle) {
        reason = "the SVG cannot be read (" + Taken(error) + ")";
        return false;
    }
    double width = 0, height = 0;
    if (!OwnSize(handle.get(), width, height)) {
        if (frameWidth <= 0 || frameHeight <= 0) {
            reason = "the SVG has no size of its own (no width, height or view box)";
            return false;
        }
        width = frameWidth;
        height = frameHeight;
    }
    int drawnWidth = static_cast<int>(std::lround(width)), drawnHeight = static_cast<int>(std::lround(height));
    if (frameWidth > 0 && frameHeight > 0 && !cover) {
        const lumivane::tools::Placement placement = lumivane::tools::PlacePicture(
            static_cast<int>(std::min(width * 64, 1e9)), static_cast<int>(std::min(height * 64, 1e9)), frameWidth,
            frameHeight, lumivane::tools::FitMode::Fit);
        drawnWidth = placement.width;
        drawnHeight = placement.height;
    } else if (frameWidth > 0 && frameHeight > 0) {
        const double scale = std::max(frameWidth / width, frameHeight / height);
        drawnWidth = static_cast<int>(std::ceil(width * scale - 1e-6));
        drawnHeight = static_cast<int>(std::ceil(height * scale - 1e-6));
    }
    // cairo draws at most 32767 pixels a side.
    const double limit = std::min({1.0, 32767.0 / std::max(drawnWidth, 1), 32767.0 / std::max(drawnHeight, 1),
                                   std::sqrt(static_cast<double>(maxPixels) /
                                             std::max(1.0, static_cast<double>(drawnWidth) * drawnHeight))});
    drawnWidth = static_cast<int>(drawnWidth * limit);
    drawnHeight = static_cast<int>(drawnHeight * limit);
    if (drawnWidth <= 0 || drawnHeight <= 0) {
        reason = "the SVG is too thin to draw (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawnWidth, drawnHeight));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        reason = "there is not enough memory to draw it";
        return false;
    }
    std::unique_ptr<cairo_t, CairoFree> cairo(cairo_create(surface.get()));
    const RsvgRectangle viewport{0, 0, static_cast<double>(drawnWidth), static_cast<double>(drawnHeight)};
    if (!rsvg_handle_render_document(handle.get(), cairo.get(), &viewport, &error)) {
        reason = "the SVG cannot be drawn (" + Taken(error) + ")";
        return false;
    }
    cairo_surface_flush(surface.get());
    picture.width = drawnWidth;
    picture.height = drawnHeight;
    picture.channels = 4;
    picture.wide = false;
    try {
        picture.bytes.resize(picture.RowBytes() * static_cast<std::size_t>(drawnHeight));
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    const unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < drawnHeight; ++y) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::size_t>(stride) * y);
        std::uint8_t* out = picture.bytes.data() + picture.RowBytes() * y;
        for (int x = 0; x < drawnWidth; ++x, out += 4) {
            // cairo keeps colours premultiplied by alpha, in one native word: A R G B from the top.
            const std::uint32_t argb = in[x], a = argb >> 24;
            const std::uint32_t channels[3] = {argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF};
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(a ? std::min<std::uint32_t>(255, (channels[c] * 255 + a / 2) / a) : 0);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return true;
}

}  // namespace makeshow
