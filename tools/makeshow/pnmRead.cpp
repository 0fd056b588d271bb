// Binary PNM pictures. Our own reader, as stb_image takes 16-bit samples in the wrong byte order and
// ignores maximum values other than 255 and 65535.
#include "tools/makeshow/pnmRead.h"

#include <algorithm>
#include <new>

namespace makeshow {

namespace {

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads the next decimal number of the header, passing blanks and comments; false at the end of the
// data or on anything else.
bool HeaderNumber(const std::uint8_t* data, std::size_t size, std::size_t& at, std::uint32_t& value)
{
    while (at < size && (IsSpace(data[at]) || data[at] == '#')) {
        if (data[at] == '#') {
            while (at < size && data[at] != '\n' && data[at] != '\r')
                ++at;
        } else {
            ++at;
        }
    }
    if (at >= size || data[at] < '0' || data[at] > '9')
        return false;
    std::uint64_t number = 0;
    for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at) {
        number = number * 10 + (data[at] - '0');
        if (number > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

}  // namespace

bool ReadPnm(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels, lumivane::tools::Picture& picture,
             std::string& reason)
{
    if (size < 3 || data[0] != 'P' || (data[1] != '5' && data[1] != '6')) {
        reason = "not a binary PNM picture";
        return false;
    }
    const int channels = data[1] == '5' ? 1 : 3;
    std::size_t at = 2;
    std::uint32_t width = 0, height = 0, maxValue = 0;
    if (!HeaderNumber(data, size, at, width) || !HeaderNumber(data, size, at, height) ||
        !HeaderNumber(data, size, at, maxValue) || at >= size || !IsSpace(data[at])) {
        reason = "the PNM header is damaged";
        return false;
    }
    ++at;  // the single blank before the pixels
    if (width == 0 || height == 0) {
        reason = "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (maxValue == 0 || maxValue > 65535) {
        reason = "the PNM maximum value " + std::to_string(maxValue) + " is out of range (1 to 65535)";
        return false;
    }
    if (static_cast<std::int64_t>(width) * height > maxPixels) {
        reason = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
        return false;
    }
    const bool wideSamples = maxValue > 255;
    const std::size_t samples = static_cast<std::size_t>(width) * height * channels;
    const std::size_t bytes = samples * (wideSamples ? 2 : 1);
    if (size - at < bytes) {
        reason = "the PNM file ends before its pixels do";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = channels;
    picture.wide = wideSamples;
    try {
        picture.bytes.resize(bytes);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    const std::uint8_t* in = data + at;
    const std::uint32_t full = wideSamples ? 65535u : 255u;
    if (wideSamples) {
        auto* out = reinterpret_cast<std::uint16_t*>(picture.bytes.data());
        for (std::size_t i = 0; i < samples; ++i) {
            const std::uint32_t value = std::min<std::uint32_t>(in[i * 2] << 8 | in[i * 2 + 1], maxValue);
            out[i] = static_cast<std::uint16_t>((value * full + maxValue / 2) / maxValue);
        }
    } else {
        for (std::size_t i = 0; i < samples; ++i) {
            const std::uint32_t value = std::min<std::uint32_t>(in[i], maxValue);
            picture.bytes[i] = static_cast<std::uint8_t>((value * full + maxValue / 2) / maxValue);
        }
    }
    return true;
}

}  // namespace makeshow
