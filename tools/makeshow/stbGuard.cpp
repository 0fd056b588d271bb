// Guards for stb_image: a walk over a JPEG's markers (through the coded data of every scan) to look at
// each Huffman table, and a walk over a PNG's chunks.
#include "tools/makeshow/stbGuard.h"

#include <algorithm>

namespace makeshow {

namespace {

// Reads the tables as stb does: from the stream, past the segment's end if the counts say so (stb then
// reads on into what follows, or zeros beyond the file's end), until the segment's length is used up.
bool TablesFit(const std::uint8_t* stream, std::size_t available, long length)
{
    const auto byteAt = [&](std::size_t at) -> std::size_t { return at < available ? stream[at] : 0; };
    std::size_t at = 0;
    while (length > 0) {
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i)
            codes += byteAt(at + i);
        if (codes > 256)
            return false;
        at += 17 + codes;
        length -= static_cast<long>(17 + codes);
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
        if (marker == 0xC4 && !TablesFit(data + body, size - body, static_cast<long>(length) - 2))
            return false;
        at = body + bodyLength;
    }
    return true;
}

const std::uint8_t* WithoutEmptyPngData(const std::uint8_t* data, std::size_t& size, std::vector<std::uint8_t>& stripped)
{
    constexpr std::size_t kSignature = 8;
    const auto emptyData = [&](std::size_t at) {
        return at + 12 <= size && data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0 && data[at + 3] == 0 &&
               data[at + 4] == 'I' && data[at + 5] == 'D' && data[at + 6] == 'A' && data[at + 7] == 'T';
    };
    bool found = false;
    for (std::size_t at = kSignature; !found && at + 12 <= size;) {
        found = emptyData(at);
        const std::size_t length = static_cast<std::size_t>(data[at]) << 24 | static_cast<std::size_t>(data[at + 1]) << 16 |
                                   static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12)
            break;
        at += 12 + length;
    }
    if (!found)
        return data;
    stripped.assign(data, data + kSignature);
    std::size_t at = kSignature;
    while (at + 12 <= size) {
        const std::size_t length = static_cast<std::size_t>(data[at]) << 24 | static_cast<std::size_t>(data[at + 1]) << 16 |
                                   static_cast<std::size_t>(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 12)
            break;
        if (!emptyData(at))
            stripped.insert(stripped.end(), data + at, data + at + 12 + length);
        at += 12 + length;
    }
    stripped.insert(stripped.end(), data + at, data + size);  // whatever follows the last whole chunk
    size = stripped.size();
    return stripped.data();
}

}  // namespace makeshow
