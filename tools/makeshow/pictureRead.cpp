// Picture reading: stb_image for the common kinds, our own PCX decoder and PNM reader, and libexif for JPEG orientation.
#include "tools/makeshow/pictureRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include <libexif/exif-data.h>

#include "gfx/fxPage.h"
#include "image/fxPcxDecoder.h"
#include "tools/makeshow/pnmRead.h"
#include "tools/makeshow/stbGuard.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace makeshow {

namespace {

using lumivane::tools::Picture;

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

std::string Lowered(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

bool EndsWith(const std::string& text, const char* end)
{
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* mark)
{
    const std::size_t n = std::strlen(mark);
    return size >= n && std::memcmp(data, mark, n) == 0;
}

unsigned Word(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

std::string Number(long long value) { return std::to_string(value); }

std::string Size(long long width, long long height) { return Number(width) + " x " + Number(height); }

// JPEG orientation from its EXIF block; Normal when there is none or it holds no sensible value.
Orientation ReadOrientation(const std::uint8_t* data, std::size_t size)
{
    ExifData* exif = exif_data_new_from_data(data, static_cast<unsigned int>(std::min<std::size_t>(size, 1u << 30)));
    if (!exif)
        return Orientation::Normal;
    int value = 1;
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
    if (entry && entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2 && entry->data)
        value = exif_get_short(entry->data, exif_data_get_byte_order(exif));
    exif_data_unref(exif);
    return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::Normal;
}

std::string StbReason(const char* kind)
{
    const char* why = stbi_failure_reason();
    return std::string("the ") + kind + " data cannot be decoded (" + (why ? why : "unknown fault") + ")";
}

bool ReadWithStb(const std::uint8_t* data, std::size_t size, const char* kind, std::int64_t maxPixels,
                 ReadPicture& read, std::string& reason)
{
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        reason = "the file is too large";
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        reason = StbReason(kind);
        return false;
    }
    if (width <= 0 || height <= 0) {
        reason = "the picture has no pixels (" + Size(width, height) + ")";
        return false;
    }
    if (static_cast<std::int64_t>(width) * height > maxPixels) {
        reason = "the picture is too large (" + Size(width, height) + " pixels; at most " +
                 Number(maxPixels) + " are read)";
        return false;
    }
    const bool wide = stbi_is_16_bit_from_memory(data, length) != 0;
    void* pixels = wide ? static_cast<void*>(stbi_load_16_from_memory(data, length, &width, &height, &channels, 0))
                        : static_cast<void*>(stbi_load_from_memory(data, length, &width, &height, &channels, 0));
    if (!pixels) {
        reason = StbReason(kind);
        return false;
    }
    Picture& picture = read.picture;
    picture.width = width;
    picture.height = height;
    picture.channels = channels;
    picture.wide = wide;
    try {
        const auto* bytes = static_cast<const std::uint8_t*>(pixels);
        picture.bytes.assign(bytes, bytes + picture.RowBytes() * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        stbi_image_free(pixels);
        reason = "there is not enough memory for it";
        return false;
    }
    stbi_image_free(pixels);
    read.kind = kind;
    return true;
}

bool ReadPcx(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels, ReadPicture& read,
             std::string& reason)
{
    if (size < FxPcxDecoder::HEADER_SIZE) {
        reason = "the PCX file is shorter than its header";
        return false;
    }
    const int version = static_cast<signed char>(data[1]);
    const int bits = static_cast<signed char>(data[3]);
    const int planes = data[65];
    const long long width = static_cast<long long>(Word(data + 8)) - Word(data + 4) + 1;
    const long long height = static_cast<long long>(Word(data + 10)) - Word(data + 6) + 1;
    const unsigned lineBytes = Word(data + 66);
    if (version < 5) {
        reason = "PCX version " + Number(version) + " (version 5 or later is read)";
        return false;
    }
    if (bits != 8 || (planes != 1 && planes != 3)) {
        reason = "a PCX picture of " + Number(planes) + " plane(s) of " + Number(bits) +
                 " bits (one plane with a palette or three colour planes of 8 bits are read)";
        return false;
    }
    if (width <= 0 || height <= 0) {
        reason = "the picture has no pixels (" + Size(width, height) + ")";
        return false;
    }
    if (width > lineBytes) {
        reason = "its PCX lines (" + Number(lineBytes) + " bytes) are shorter than its width (" + Number(width) + ")";
        return false;
    }
    if (static_cast<std::int64_t>(lineBytes) * height > maxPixels) {
        reason = "the picture is too large (" + Size(width, height) + " pixels)";
        return false;
    }
    FxPage page;
    FxPcxPaletteEntry palette[FxPcxDecoder::PALETTE_ENTRIES];
    FxPcxDecoder decoder;
    if (!page.Create(static_cast<INT>(lineBytes), static_cast<INT>(height), planes == 1 ? 8 : 24) ||
        !decoder.DecodeMemory(&page, data, size, palette)) {
        reason = planes == 1 && size < FxPcxDecoder::HEADER_SIZE + FxPcxDecoder::PALETTE_BYTES + 1
                     ? "the PCX file is too short for its palette"
                     : "the PCX data cannot be decoded";
        return false;
    }
    Picture& picture = read.picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.channels = 3;
    picture.wide = false;
    try {
        picture.bytes.resize(picture.RowBytes() * picture.height);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    const BYTE* pixels = page.Lock();
    const std::size_t pitch = static_cast<std::size_t>(lineBytes) * (planes == 1 ? 1 : 3);
    for (int y = 0; y < picture.height; ++y) {
        const BYTE* from = pixels + pitch * y;
        std::uint8_t* to = picture.bytes.data() + picture.RowBytes() * y;
        if (planes == 3) {
            std::memcpy(to, from, picture.RowBytes());
            continue;
        }
        for (int x = 0; x < picture.width; ++x) {
            const FxPcxPaletteEntry& colour = palette[from[x]];
            to[x * 3] = colour.red;
            to[x * 3 + 1] = colour.green;
            to[x * 3 + 2] = colour.blue;
        }
    }
    page.Unlock();
    read.kind = "PCX";
    return true;
}

}  // namespace

bool HasPictureExtension(const std::string& name)
{
    static const char* const kExtensions[] = {".png", ".jpg", ".jpeg", ".jpe", ".jfif", ".bmp", ".dib", ".gif",
                                              ".tga", ".pnm", ".ppm", ".pgm", ".pbm", ".pcx"};
    const std::string lower = Lowered(name);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* extension) { return EndsWith(lower, extension); });
}

bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, std::int64_t maxPixels)
{
    read = ReadPicture{};
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) {
        std::vector<std::uint8_t> stripped;
        const std::uint8_t* png = WithoutEmptyPngData(data, size, stripped);
        return ReadWithStb(png, size, "PNG", maxPixels, read, reason);
    }
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        if (!JpegTablesFit(data, size)) {
            reason = "the JPEG data cannot be decoded (a Huffman table of more than 256 codes)";
            return false;
        }
        if (!ReadWithStb(data, size, "JPEG", maxPixels, read, reason))
            return false;
        read.orientation = ReadOrientation(data, size);
        return true;
    }
    if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a"))
        return ReadWithStb(data, size, "GIF", maxPixels, read, reason);
    if (StartsWith(data, size, "BM"))
        return ReadWithStb(data, size, "BMP", maxPixels, read, reason);
    if (size >= 2 && data[0] == 'P' && data[1] >= '1' && data[1] <= '7') {
        if (data[1] != '5' && data[1] != '6') {
            reason = "a PNM picture of kind P" + std::string(1, static_cast<char>(data[1])) +
                     " (the binary grey P5 and colour P6 kinds are read)";
            return false;
        }
        if (!ReadPnm(data, size, maxPixels, read.picture, reason))
            return false;
        read.kind = "PNM";
        return true;
    }
    if (data[0] == 0x0A)
        return ReadPcx(data, size, maxPixels, read, reason);
    if (EndsWith(Lowered(name), ".tga"))
        return ReadWithStb(data, size, "TGA", maxPixels, read, reason);
    reason = "not a picture (PNG, JPEG, BMP, GIF, TGA, PNM or PCX)";
    return false;
}

bool ReadPictureFile(const std::string& path, ReadPicture& read, std::string& reason)
{
    // Without blocking, so that a FIFO or a device named as a picture cannot hang the run.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat info {};
    std::vector<std::uint8_t> bytes;
    bool ok = fstat(fd, &info) == 0;
    if (!ok) {
        reason = std::string("it cannot be examined (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        reason = S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file";
        ok = false;
    } else if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        reason = "the file is too large (over 1 GiB)";
        ok = false;
    } else {
        try {
            bytes.resize(static_cast<std::size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            reason = "there is not enough memory for it";
            ok = false;
        }
        std::size_t done = 0;
        while (ok && done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                reason = got < 0 ? std::string("it cannot be read (") + std::strerror(errno) + ")"
                                 : std::string("it became shorter while being read");
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }
    close(fd);
    return ok && ReadPictureBytes(bytes.data(), bytes.size(), path, read, reason);
}

}  // namespace makeshow
