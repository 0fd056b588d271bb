// PNG encoding of captured frames through libspng.
#include "app/framePng.h"

#include <cstdlib>
#include <memory>

#include <spng.h>

namespace {

// Level 1 keeps most of what deflate saves on the show's pictures at a small part of its time; the
// Sub filter suits pictures whose neighbours along a row are alike, and costs almost nothing.
constexpr int kZlibLevel = 1;
constexpr int kFilter = SPNG_FILTER_CHOICE_SUB;

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

bool EncodeRgbPng(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>* png,
                  std::string* error)
{
    if (width <= 0 || height <= 0) {
        *error = "a PNG picture needs a width and a height";
        return false;
    }
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        *error = "out of memory for the PNG encoder";
        return false;
    }
    spng_ihdr header = {};
    header.width = static_cast<std::uint32_t>(width);
    header.height = static_cast<std::uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    int result = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    if (!result)
        result = spng_set_option(context.get(), SPNG_IMG_COMPRESSION_LEVEL, kZlibLevel);
    if (!result)
        result = spng_set_option(context.get(), SPNG_FILTER_CHOICE, kFilter);
    if (!result)
        result = spng_set_ihdr(context.get(), &header);
    const std::size_t size = static_cast<std::size_t>(width) * height * 3;
    if (!result)
        result = spng_encode_image(context.get(), rgb, size, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    std::size_t length = 0;
    void* bytes = result ? nullptr : spng_get_png_buffer(context.get(), &length, &result);
    if (result || !bytes) {
        std::free(bytes);
        *error = std::string("cannot encode the PNG picture: ") + spng_strerror(result);
        return false;
    }
    const std::uint8_t* begin = static_cast<const std::uint8_t*>(bytes);
    png->assign(begin, begin + length);
    std::free(bytes);
    return true;
}
