// Walks a JPEG's markers, through the coded data of every scan, to look at each Huffman table.
#include "tools/makeshow/jpegCheck.h"

#include <algorithm>

namespace makeshow {

namespace {

bool TablesFit(const std::uint8_t* segment, std::size_t length)
{
    std::size_t at = 0;
    while (at < length) {
        if (length - at < 17)
            return true;  // a short table is stb's to refuse
        std::size_t codes = 0;
        for (int i = 1; i <= 16; ++i)
            codes += segment[at + i];
        if (codes > 256)
            return false;
        at += 17 + codes;
    }
    return true;
}

}  // namespace

bool JpegTablesFit(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 2;  // after the start-of-image marker
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            ++at;  // coded data of a scan, or bytes between markers
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        // Stuffed zero bytes, fill bytes and restart markers belong to the coded data.
        if (marker == 0x00 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xD9)
            return true;  // end of image
        if (at + 4 > size)
            return true;
        const std::size_t length = static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length < 2)
            return true;
        const std::size_t body = at + 4;
        const std::size_t bodyLength = std::min(length - 2, size - body);
        if (marker == 0xC4 && !TablesFit(data + body, bodyLength))
            return false;
        at = body + bodyLength;
    }
    return true;
}

}  // namespace makeshow
