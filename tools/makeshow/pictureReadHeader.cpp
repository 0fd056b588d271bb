// Picture headers read by hand, with every read bounds-checked: kinds by their marks, sizes, the TIFF
// orientation tag, and walks over PNG chunks, JPEG markers and GIF blocks (through the LZW codes of the
// first picture) that find where a file ends before its picture does.
#include "tools/makeshow/pictureReadHeader.h"

#include <algorithm>
#include <cstring>

namespace makeshow {

namespace {

unsigned Le16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned Be16(const std::uint8_t* p) { return static_cast<unsigned>(p[0] << 8 | p[1]); }
std::uint32_t Be32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* mark, std::size_t length)
{
    return size >= length && std::memcmp(data, mark, length) == 0;
}

bool EndsWith(const std::string& name, const char* end)
{
    const std::size_t n = std::strlen(end);
    if (name.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[name.size() - n + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != end[i])
            return false;
    }
    return true;
}

std::string Number(long long value) { return std::to_string(value); }
std::string Size(long long width, long long height) { return Number(width) + " x " + Number(height); }

bool CutShort(const char* kind, const char* where, std::string& reason)
{
    reason = std::string("the ") + kind + " file is cut short (it ends " + where + ")";
    return false;
}

bool Damaged(const char* kind, const std::string& what, std::string& reason)
{
    reason = std::string("the ") + kind + " data cannot be decoded (" + what + ")";
    return false;
}

bool TooShortForSize(const char* kind, std::size_t bytes, const PictureHeader& header, std::string& reason)
{
    reason = std::string("the ") + kind + " file's picture data (" + Number(static_cast<long long>(bytes)) +
             " bytes) is too short for its " + Size(header.width, header.height) + " pixels";
    return false;
}

// A TIFF directory's tags that matter here. False when the structure is not whole in the bytes.
struct TiffTags {
    std::int64_t width = 0, height = 0;
    unsigned bits = 0, orientation = 1;
};

bool ReadTiffTags(const std::uint8_t* tiff, std::size_t size, TiffTags& tags)
{
    if (size < 8)
        return false;
    const bool little = tiff[0] == 'I';
    const auto u16 = [&](std::size_t at) { return little ? Le16(tiff + at) : Be16(tiff + at); };
    const auto u32 = [&](std::size_t at) { return little ? Le32(tiff + at) : Be32(tiff + at); };
    if (!(tiff[0] == 'I' && tiff[1] == 'I') && !(tiff[0] == 'M' && tiff[1] == 'M'))
        return false;
    if (u16(2) != 42)
        return false;
    const std::size_t directory = u32(4);
    if (directory > size - 2)
        return false;
    const std::size_t entries = u16(directory);
    if (entries > (size - directory - 2) / 12)
        return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + i * 12;
        const unsigned tag = u16(at), type = u16(at + 2);
        const std::uint32_t value = type == 3 ? u16(at + 8) : type == 4 ? u32(at + 8) : 0;
        if (tag == 256)
            tags.width = value;
        else if (tag == 257)
            tags.height = value;
        else if (tag == 258 && type == 3 && u32(at + 4) <= 2)
            tags.bits = value;
        else if (tag == 274 && type == 3)
            tags.orientation = value;
    }
    return true;
}

bool InspectPng(const std::uint8_t* d, std::size_t n, bool whole, PictureHeader& header, std::string& reason)
{
    if (n >= 16 && std::memcmp(d + 12, "IHDR", 4) != 0)
        return Damaged("PNG", "its first chunk is not its header", reason);
    if (n < 33)
        return Damaged("PNG", "the file ends in its header", reason);
    header.width = Be32(d + 16);
    header.height = Be32(d + 20);
    const unsigned depth = d[24], colour = d[25];
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour > 6 || kChannels[colour] == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return Damaged("PNG", "colour type " + Number(colour) + " of " + Number(depth) + " bits", reason);
    header.wide = depth == 16;
    if (!whole)
        return true;
    std::uint64_t data = 0;
    for (std::size_t at = 8;;) {
        if (at == n)
            return CutShort("PNG", "before its end chunk", reason);
        if (n - at < 12)
            return CutShort("PNG", "in a chunk", reason);
        const std::uint32_t length = Be32(d + at);
        if (length > n - at - 12)
            return CutShort("PNG", std::memcmp(d + at + 4, "IDAT", 4) == 0 ? "in its picture data" : "in a chunk", reason);
        if (std::memcmp(d + at + 4, "IDAT", 4) == 0)
            data += length;
        else if (std::memcmp(d + at + 4, "eXIf", 4) == 0)
            header.orientation = TiffOrientation(d + at + 8, length);
        else if (std::memcmp(d + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + length;
    }
    if (data == 0)
        return Damaged("PNG", "it holds no picture data", reason);
    // Deflate packs at most 1032 bytes into one; each row starts with its filter byte.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.width) * kChannels[colour] * depth + 7) / 8;
    const std::uint64_t raw = static_cast<std::uint64_t>(header.height) * (1 + rowBytes);
    if (data * 1032 + 1024 < raw)
        return TooShortForSize("PNG", data, header, reason);
    return true;
}

// Code counts of the Huffman tables of one DHT segment's body.
bool JpegTablesFit(const std::uint8_t* body, std::size_t length, std::string& reason)
{
    while (length > 0) {
        if (length < 17)
            return Damaged("JPEG", "a Huffman table that runs past its segment", reason);
        std::size_t codes = 0;
        for (std::size_t i = 1; i <= 16; ++i)
            codes += body[i];
        if (codes > 256)
            return Damaged("JPEG", "a Huffman table of more than 256 codes", reason);
        if (17 + codes > length)
            return Damaged("JPEG", "a Huffman table that runs past its segment", reason);
        body += 17 + codes;
        length -= 17 + codes;
    }
    return true;
}

bool IsFrameMarker(std::uint8_t m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

bool InspectJpeg(const std::uint8_t* d, std::size_t n, bool whole, PictureHeader& header, std::string& reason)
{
    bool frame = false, scan = false, huffmanSequential = false;
    std::uint64_t blocks = 0, coded = 0;
    std::size_t at = 2;
    for (;;) {
        if (at >= n || (d[at] == 0xFF && at + 1 >= n)) {
            if (!whole && frame)
                return true;
            if (!whole)
                return Damaged("JPEG", "its frame header lies too far into the file", reason);
            return CutShort("JPEG", scan ? "in its picture data, before its end marker" : "before its picture data",
                            reason);
        }
        if (d[at] != 0xFF) {
            // Coded data of a scan (counted), or stray bytes between segments.
            const auto* next = static_cast<const std::uint8_t*>(std::memchr(d + at, 0xFF, n - at));
            const std::size_t end = next ? static_cast<std::size_t>(next - d) : n;
            if (scan)
                coded += end - at;
            at = end;
            continue;
        }
        const std::uint8_t marker = d[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xD8) {
            coded += scan ? 1 : 0;
            at += 2;
            continue;
        }
        if (marker == 0xD9)
            break;
        if (n - at < 4) {
            if (!whole)
                return frame || Damaged("JPEG", "its frame header lies too far into the file", reason);
            return CutShort("JPEG", "in a segment", reason);
        }
        const std::size_t length = Be16(d + at + 2);
        if (length < 2)
            return Damaged("JPEG", "a segment of length " + Number(static_cast<long long>(length)), reason);
        if (length - 2 > n - at - 4) {
            if (!whole)
                return frame || Damaged("JPEG", "its frame header lies too far into the file", reason);
            return CutShort("JPEG", scan ? "in its picture data, before its end marker" : "in a segment", reason);
        }
        const std::uint8_t* body = d + at + 4;
        const std::size_t bodyLength = length - 2;
        if (marker == 0xC4 && !JpegTablesFit(body, bodyLength, reason))
            return false;
        if (IsFrameMarker(marker) && !frame) {
            const std::size_t components = bodyLength >= 6 ? body[5] : 0;
            if (bodyLength < 6 || components == 0 || bodyLength < 6 + 3 * components)
                return Damaged("JPEG", "its frame header is damaged", reason);
            frame = true;
            header.height = Be16(body + 1);
            header.width = Be16(body + 3);
            header.wide = body[0] > 8;
            huffmanSequential = marker == 0xC0 || marker == 0xC1;
            unsigned maxH = 1, maxV = 1;
            for (std::size_t c = 0; c < components; ++c) {
                maxH = std::max(maxH, static_cast<unsigned>(body[7 + 3 * c] >> 4));
                maxV = std::max(maxV, static_cast<unsigned>(body[7 + 3 * c] & 15));
            }
            for (std::size_t c = 0; c < components; ++c) {
                const std::uint64_t h = std::max(1, body[7 + 3 * c] >> 4), v = std::max(1, body[7 + 3 * c] & 15);
                const std::uint64_t w = (static_cast<std::uint64_t>(header.width) * h + maxH - 1) / maxH;
                const std::uint64_t t = (static_cast<std::uint64_t>(header.height) * v + maxV - 1) / maxV;
                blocks += ((w + 7) / 8) * ((t + 7) / 8);
            }
            if (!whole)
                return true;
        }
        if (marker == 0xDA) {
            if (!frame)
                return Damaged("JPEG", "a scan before its frame header", reason);
            scan = true;
        }
        at += 2 + length;
    }
    if (!frame)
        return Damaged("JPEG", "it has no frame header", reason);
    // Each block of a Huffman-coded sequential scan takes at least two bits: its DC code and the end of block.
    if (huffmanSequential && coded * 8 < 2 * blocks && header.width > 0 && header.height > 0)
        return TooShortForSize("JPEG", coded, header, reason);
    return true;
}

// Sub-blocks of a GIF from `at`: false when the file ends before their terminator. With `lzw`, the codes
// are walked: `pixels` counts the pixels they make (up to `wanted`), `ended` says an end code was met.
struct GifCodes {
    int minimum = 0;
    std::uint64_t wanted = 0, pixels = 0;
    bool ended = false, damaged = false;
};

bool GifSubBlocks(const std::uint8_t* d, std::size_t n, std::size_t& at, GifCodes* lzw)
{
    std::uint16_t lengths[4096];
    const unsigned clear = lzw ? 1u << lzw->minimum : 0, end = clear + 1;
    unsigned width = lzw ? lzw->minimum + 1 : 0, next = clear + 2, previous = 0;
    bool first = true;
    std::uint32_t bits = 0;
    int have = 0;
    for (;;) {
        if (at >= n)
            return false;
        const std::size_t length = d[at++];
        if (length == 0)
            return true;
        if (length > n - at) {
            at = n;
            return false;
        }
        for (std::size_t i = 0; lzw && !lzw->ended && !lzw->damaged && i < length; ++i) {
            bits |= static_cast<std::uint32_t>(d[at + i]) << have;
            for (have += 8; have >= static_cast<int>(width) && !lzw->ended && !lzw->damaged;) {
                const unsigned code = bits & ((1u << width) - 1);
                bits >>= width;
                have -= static_cast<int>(width);
                if (code == clear) {
                    width = lzw->minimum + 1;
                    next = clear + 2;
                    first = true;
                    continue;
                }
                if (code == end) {
                    lzw->ended = true;
                    break;
                }
                const unsigned previousLength = previous < clear ? 1 : lengths[previous];
                unsigned length2 = 0;
                if (code < clear)
                    length2 = 1;
                else if (!first && code < next)
                    length2 = lengths[code];
                else if (!first && code == next)
                    length2 = previousLength + 1;
                else {
                    lzw->damaged = true;
                    break;
                }
                lzw->pixels += length2;
                if (!first && next < 4096) {
                    lengths[next] = static_cast<std::uint16_t>(std::min(previousLength + 1, 4096u));
                    if (++next == (1u << width) && width < 12)
                        ++width;
                }
                previous = code;
                first = false;
                if (lzw->pixels >= lzw->wanted)
                    lzw->ended = true;  // enough for the picture; what follows is not needed
            }
        }
        at += length;
    }
}

bool InspectGif(const std::uint8_t* d, std::size_t n, bool whole, PictureHeader& header, std::string& reason)
{
    if (n < 13)
        return CutShort("GIF", "in its header", reason);
    header.width = Le16(d + 6);
    header.height = Le16(d + 8);
    std::size_t at = 13 + (d[10] & 0x80 ? 3u << ((d[10] & 7) + 1) : 0u);
    if (at > n)
        return CutShort("GIF", "in its colour table", reason);
    if (!whole)
        return true;
    bool pictured = false;
    for (;;) {
        if (at >= n)
            return CutShort("GIF", pictured ? "before its trailer" : "before its picture", reason);
        const std::uint8_t block = d[at];
        if (block == 0x3B) {
            if (!pictured)
                return Damaged("GIF", "it holds no picture", reason);
            return true;
        }
        if (block == 0x21) {
            at += 2;
            if (!GifSubBlocks(d, n, at, nullptr))
                return CutShort("GIF", pictured ? "before its trailer" : "in an extension block", reason);
            continue;
        }
        if (block != 0x2C) {
            if (pictured)
                return true;  // bytes after the first picture that are no block; the picture is whole
            return Damaged("GIF", "a block of unknown kind " + Number(block), reason);
        }
        if (n - at < 11)
            return CutShort("GIF", pictured ? "before its trailer" : "in its picture's header", reason);
        const std::int64_t width = Le16(d + at + 5), height = Le16(d + at + 7);
        const std::uint8_t flags = d[at + 9];
        at += 10 + (flags & 0x80 ? 3u << ((flags & 7) + 1) : 0u);
        if (at >= n)
            return CutShort("GIF", pictured ? "before its trailer" : "in its picture's colour table", reason);
        const int minimum = d[at++];
        if (pictured) {
            if (!GifSubBlocks(d, n, at, nullptr))
                return CutShort("GIF", "before its trailer", reason);
            continue;
        }
        if (minimum < 1 || minimum > 11)
            return Damaged("GIF", "a code size of " + Number(minimum) + " bits", reason);
        GifCodes codes;
        codes.minimum = minimum;
        codes.wanted = static_cast<std::uint64_t>(width) * height;
        if (!GifSubBlocks(d, n, at, &codes))
            return CutShort("GIF", "in its picture data", reason);
        if (codes.damaged)
            return Damaged("GIF", "a code its table does not hold", reason);
        if (codes.pixels < codes.wanted)
            return Damaged("GIF", "its picture data ends after " + Number(static_cast<long long>(codes.pixels)) +
                                      " of its " + Size(width, height) + " pixels",
                           reason);
        pictured = true;
    }
}

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The next word of a PNM header, passing blanks and comments; empty at the end of the bytes.
std::string PnmWord(const std::uint8_t* d, std::size_t n, std::size_t& at)
{
    while (at < n && (IsSpace(d[at]) || d[at] == '#')) {
        if (d[at] == '#') {
            while (at < n && d[at] != '\n' && d[at] != '\r')
                ++at;
        } else {
            ++at;
        }
    }
    std::string word;
    while (at < n && !IsSpace(d[at]) && d[at] != '#' && word.size() < 32)
        word += static_cast<char>(d[at++]);
    return word;
}

bool PnmNumber(const std::string& word, std::int64_t& value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoll(word);
    return true;
}

bool InspectPnm(const std::uint8_t* d, std::size_t n, bool whole, std::int64_t maxPixels, PictureHeader& header,
                std::string& reason)
{
    const char type = static_cast<char>(d[1]);
    std::size_t at = 2;
    std::int64_t depth = type == '3' || type == '6' ? 3 : 1, maxValue = 1;
    bool ok = true;
    if (type == '7') {
        for (std::string word = PnmWord(d, n, at); ok && word != "ENDHDR"; word = PnmWord(d, n, at)) {
            std::int64_t* field = word == "WIDTH" ? &header.width : word == "HEIGHT" ? &header.height
                                  : word == "DEPTH" ? &depth : word == "MAXVAL" ? &maxValue : nullptr;
            if (word == "TUPLTYPE")
                PnmWord(d, n, at);
            else
                ok = field && PnmNumber(PnmWord(d, n, at), *field);
        }
    } else {
        ok = PnmNumber(PnmWord(d, n, at), header.width) && PnmNumber(PnmWord(d, n, at), header.height) &&
             (type == '1' || type == '4' || PnmNumber(PnmWord(d, n, at), maxValue));
    }
    if (!ok || at >= n || !IsSpace(d[at])) {
        reason = "the PNM header is damaged";
        return false;
    }
    ++at;
    if (header.width == 0 || header.height == 0) {
        reason = "the picture has no pixels (" + Size(header.width, header.height) + ")";
        return false;
    }
    if (maxValue == 0 || maxValue > 65535) {
        reason = "the PNM maximum value " + Number(maxValue) + " is out of range (1 to 65535)";
        return false;
    }
    header.wide = maxValue > 255;
    if (!whole || header.width * header.height > maxPixels)
        return true;  // a picture too large is named as such by the caller
    const std::uint64_t samples = static_cast<std::uint64_t>(header.width) * header.height * depth;
    // Binary kinds hold every sample in one or two bytes (P4 a bit); the text kinds at least a character each.
    const std::uint64_t bytes = type == '4' ? (header.width + 7) / 8 * static_cast<std::uint64_t>(header.height)
                                : type >= '5' ? samples * (header.wide ? 2 : 1)
                                              : samples;
    if (n - at < bytes) {
        reason = "the PNM file ends before its pixels do";
        return false;
    }
    return true;
}

bool InspectWebP(const std::uint8_t* d, std::size_t n, bool whole, PictureHeader& header, std::string& reason)
{
    if (whole && Le32(d + 4) > n - 8)
        return CutShort("WebP", "before its RIFF chunk does", reason);
    for (std::size_t at = 12; n - at >= 8;) {
        const std::uint8_t* chunk = d + at;
        const std::size_t length = Le32(chunk + 4), available = n - at - 8;
        if (std::memcmp(chunk, "VP8X", 4) == 0 && length >= 10 && available >= 10) {
            header.width = 1 + static_cast<std::int64_t>(Le16(chunk + 12) | chunk[14] << 16);
            header.height = 1 + static_cast<std::int64_t>(Le16(chunk + 15) | chunk[17] << 16);
        } else if (std::memcmp(chunk, "VP8 ", 4) == 0 && length >= 10 && available >= 10 && header.width == 0) {
            header.width = Le16(chunk + 14) & 0x3FFF;
            header.height = Le16(chunk + 16) & 0x3FFF;
        } else if (std::memcmp(chunk, "VP8L", 4) == 0 && length >= 5 && available >= 5 && header.width == 0) {
            const std::uint32_t bits = Le32(chunk + 9);
            header.width = 1 + (bits & 0x3FFF);
            header.height = 1 + (bits >> 14 & 0x3FFF);
        } else if (std::memcmp(chunk, "EXIF", 4) == 0) {
            const std::size_t take = std::min(length, available);
            const std::size_t skip = take >= 6 && std::memcmp(chunk + 8, "Exif\0\0", 6) == 0 ? 6 : 0;
            header.orientation = TiffOrientation(chunk + 8 + skip, take - skip);
        }
        if (length > available) {
            if (whole)
                return CutShort("WebP", "in a chunk", reason);
            break;
        }
        at += 8 + length + (length & 1);
    }
    return true;
}

bool InspectOthers(const std::uint8_t* d, std::size_t n, bool whole, PictureHeader& header, std::string& reason)
{
    switch (header.kind) {
    case PictureKind::Bmp: {
        if (n < 26)
            return CutShort("BMP", "in its header", reason);
        const bool core = Le32(d + 14) == 12;
        if (!core && n < 34)
            return CutShort("BMP", "in its header", reason);
        header.width = core ? Le16(d + 18) : static_cast<std::int32_t>(Le32(d + 18));
        const std::int64_t height = core ? Le16(d + 20) : static_cast<std::int32_t>(Le32(d + 22));
        header.height = height < 0 ? -height : height;
        const unsigned bits = core ? Le16(d + 24) : Le16(d + 28);
        const std::uint32_t compression = core ? 0 : Le32(d + 30);
        header.wide = bits > 32;
        if (whole && header.width > 0 && (compression == 0 || compression == 3)) {
            const std::uint64_t row = (static_cast<std::uint64_t>(header.width) * bits + 31) / 32 * 4;
            const std::uint64_t offset = Le32(d + 10);
            if (offset > n || (row > 0 && static_cast<std::uint64_t>(header.height) > (n - offset) / row))
                return CutShort("BMP", "before its pixels do", reason);
        }
        return true;
    }
    case PictureKind::Tiff: {
        TiffTags tags;
        if (ReadTiffTags(d, n, tags)) {
            header.width = tags.width;
            header.height = tags.height;
            header.wide = tags.bits > 8;
            header.orientation = tags.orientation >= 1 && tags.orientation <= 8
                                     ? static_cast<Orientation>(tags.orientation)
                                     : Orientation::Normal;
        } else if (whole && (d[2] == 42 || d[3] == 42)) {
            return CutShort("TIFF", "before its directory", reason);
        }
        return true;
    }
    case PictureKind::Tga: {
        if (n < 18)
            return CutShort("TGA", "in its header", reason);
        const unsigned type = d[2];
        if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
            return Damaged("TGA", "image type " + Number(type), reason);
        header.width = Le16(d + 12);
        header.height = Le16(d + 14);
        if (whole && type <= 3) {
            const std::uint64_t palette = static_cast<std::uint64_t>(Le16(d + 5)) * ((d[7] + 7u) / 8u);
            const std::uint64_t pixels =
                static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height) * ((d[16] + 7u) / 8u);
            if (18 + d[0] + palette + pixels > n)
                return CutShort("TGA", "before its pixels do", reason);
        }
        return true;
    }
    case PictureKind::Pcx:
        // The show's own decoder says what is wrong with a PCX; only its size is read here.
        if (n >= 12) {
            header.width = static_cast<std::int64_t>(Le16(d + 8)) - Le16(d + 4) + 1;
            header.height = static_cast<std::int64_t>(Le16(d + 10)) - Le16(d + 6) + 1;
            if (header.width <= 0 || header.height <= 0)
                header.width = header.height = 0;
        }
        return true;
    case PictureKind::Qoi:
        if (n >= 14) {
            header.width = Be32(d + 4);
            header.height = Be32(d + 8);
        }
        return true;
    case PictureKind::Psd:
        if (n >= 26) {
            header.height = Be32(d + 14);
            header.width = Be32(d + 18);
            header.wide = Be16(d + 22) > 8;
        }
        return true;
    case PictureKind::SunRaster:
        if (n >= 12) {
            header.width = Be32(d + 4);
            header.height = Be32(d + 8);
        }
        return true;
    case PictureKind::Sgi:
        if (n >= 10) {
            header.width = Be16(d + 6);
            header.height = Be16(d + 8);
            header.wide = d[3] == 2;
        }
        return true;
    case PictureKind::Dds:
        if (n >= 20) {
            header.height = Le32(d + 12);
            header.width = Le32(d + 16);
        }
        return true;
    default:
        return true;  // sizes come from the decoder, which is held to the largest picture read
    }
}

bool InspectKind(const std::uint8_t* data, std::size_t size, bool whole, std::int64_t maxPixels, PictureHeader& header,
                 std::string& reason)
{
    switch (header.kind) {
    case PictureKind::Png: return InspectPng(data, size, whole, header, reason);
    case PictureKind::Jpeg: return InspectJpeg(data, size, whole, header, reason);
    case PictureKind::Gif: return InspectGif(data, size, whole, header, reason);
    case PictureKind::Pnm: return InspectPnm(data, size, whole, maxPixels, header, reason);
    case PictureKind::WebP: return InspectWebP(data, size, whole, header, reason);
    default: return InspectOthers(data, size, whole, header, reason);
    }
}

}  // namespace

const char* KindName(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return "PNG";
    case PictureKind::Jpeg: return "JPEG";
    case PictureKind::Gif: return "GIF";
    case PictureKind::Bmp: return "BMP";
    case PictureKind::WebP: return "WebP";
    case PictureKind::Tiff: return "TIFF";
    case PictureKind::Pnm: return "PNM";
    case PictureKind::Tga: return "TGA";
    case PictureKind::Pcx: return "PCX";
    case PictureKind::Qoi: return "QOI";
    case PictureKind::Psd: return "PSD";
    case PictureKind::Jpeg2000: return "JPEG 2000";
    case PictureKind::JpegXl: return "JPEG XL";
    case PictureKind::Exr: return "OpenEXR";
    case PictureKind::Sgi: return "SGI";
    case PictureKind::SunRaster: return "Sun raster";
    case PictureKind::Dds: return "DDS";
    case PictureKind::Svg: return "SVG";
    case PictureKind::Unknown: break;
    }
    return "unknown";
}

PictureKind IdentifyPicture(const std::uint8_t* d, std::size_t n, const std::string& name)
{
    if (StartsWith(d, n, "\x89PNG\r\n\x1a\n", 8))
        return PictureKind::Png;
    if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF)
        return PictureKind::Jpeg;
    if (StartsWith(d, n, "GIF87a", 6) || StartsWith(d, n, "GIF89a", 6))
        return PictureKind::Gif;
    if (StartsWith(d, n, "BM", 2))
        return PictureKind::Bmp;
    if (n >= 12 && StartsWith(d, n, "RIFF", 4) && std::memcmp(d + 8, "WEBP", 4) == 0)
        return PictureKind::WebP;
    if (StartsWith(d, n, "II*\0", 4) || StartsWith(d, n, "MM\0*", 4))
        return PictureKind::Tiff;
    if (n >= 3 && d[0] == 'P' && d[1] >= '1' && d[1] <= '7' && IsSpace(d[2]))
        return PictureKind::Pnm;
    if (StartsWith(d, n, "qoif", 4))
        return PictureKind::Qoi;
    if (StartsWith(d, n, "8BPS\0\1", 6))
        return PictureKind::Psd;
    if (StartsWith(d, n, "\0\0\0\x0cjP  \r\n\x87\n", 12) || StartsWith(d, n, "\xFF\x4F\xFF\x51", 4))
        return PictureKind::Jpeg2000;
    if (StartsWith(d, n, "\xFF\x0A", 2) || StartsWith(d, n, "\0\0\0\x0cJXL \r\n\x87\n", 12))
        return PictureKind::JpegXl;
    if (StartsWith(d, n, "\x76\x2F\x31\x01", 4))
        return PictureKind::Exr;
    if (StartsWith(d, n, "\x01\xDA", 2))
        return PictureKind::Sgi;
    if (StartsWith(d, n, "\x59\xA6\x6A\x95", 4))
        return PictureKind::SunRaster;
    if (StartsWith(d, n, "DDS ", 4))
        return PictureKind::Dds;
    if (n > 0 && d[0] == 0x0A)
        return PictureKind::Pcx;
    if (EndsWith(name, ".tga"))
        return PictureKind::Tga;
    if (EndsWith(name, ".svg") || EndsWith(name, ".svgz"))
        return PictureKind::Svg;
    // An SVG named otherwise: XML whose first element is <svg.
    std::size_t at = StartsWith(d, n, "\xEF\xBB\xBF", 3) ? 3 : 0;
    while (at < n && IsSpace(d[at]))
        ++at;
    if (StartsWith(d + at, n - at, "<svg", 4) || StartsWith(d + at, n - at, "<?xml", 5)) {
        const std::string head(reinterpret_cast<const char*>(d), std::min<std::size_t>(n, 4096));
        if (head.find("<svg") != std::string::npos)
            return PictureKind::Svg;
    }
    return PictureKind::Unknown;
}

bool InspectPicture(const std::uint8_t* data, std::size_t size, PictureKind kind, bool whole, std::int64_t maxPixels,
                    PictureHeader& header, std::string& reason)
{
    // The header first, so that a picture too large is named as such before its data is walked.
    header = PictureHeader{};
    header.kind = kind;
    if (!InspectKind(data, size, false, maxPixels, header, reason) && !whole)
        return false;
    if (header.width != 0 || header.height != 0) {
        if (header.width <= 0 || header.height <= 0) {
            reason = "the picture has no pixels (" + Size(header.width, header.height) + ")";
            return false;
        }
        if (static_cast<double>(header.width) * static_cast<double>(header.height) > static_cast<double>(maxPixels)) {
            reason = "the picture is too large (" + Size(header.width, header.height) + " pixels; at most " +
                     Number(maxPixels) + " are read)";
            return false;
        }
    }
    if (!whole)
        return true;
    header = PictureHeader{};
    header.kind = kind;
    return InspectKind(data, size, true, maxPixels, header, reason);
}

Orientation TiffOrientation(const std::uint8_t* tiff, std::size_t size)
{
    TiffTags tags;
    if (!ReadTiffTags(tiff, size, tags) || tags.orientation < 1 || tags.orientation > 8)
        return Orientation::Normal;
    return static_cast<Orientation>(tags.orientation);
}

}  // namespace makeshow
