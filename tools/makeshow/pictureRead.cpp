// Picture reading: libjpeg-turbo for JPEG (at the DCT scale the frame needs), libavcodec for the other
// kinds FFmpeg decodes, librsvg for SVG, our own PCX decoder, and libexif for JPEG orientation; each file's structure is checked first, so that a file cut short or
// declaring more than it holds is refused with its reason before any decoding.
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
#include "platform/win32/fileSystem.h"
#include "tools/makeshow/pictureReadFfmpeg.h"
#include "tools/makeshow/pictureReadJpeg.h"
#include "tools/makeshow/pictureReadSvg.h"

namespace makeshow {

namespace {

using lumivane::tools::Picture;

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
// Enough for the header of every kind whose size is read (a JPEG's frame header after its EXIF block).
constexpr std::size_t kHeaderBytes = 256 * 1024;

unsigned Word(const std::uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

std::string Number(long long value) { return std::to_string(value); }

std::string Size(long long width, long long height) { return Number(width) + " x " + Number(height); }

bool EndsWith(const std::string& text, const char* end)
{
    const std::size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

std::string Lowered(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower;
}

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

// How many halvings (0 to 3) a JPEG's DCT scaling may take off a picture of this size and orientation
// and still leave at least twice the size it is shown at in the frame, so that the rest is scaled in
// linear light as before; 0 when the frame is not known.
int ShrinkFor(const PictureHeader& header, Orientation orientation, const ReadOptions& options)
{
    if (options.frameWidth <= 0 || options.frameHeight <= 0 || header.width <= 0 || header.height <= 0)
        return 0;
    const bool swap = SwapsSides(orientation);
    const std::int64_t uprightWidth = swap ? header.height : header.width;
    const std::int64_t uprightHeight = swap ? header.width : header.height;
    if (uprightWidth > INT32_MAX || uprightHeight > INT32_MAX)
        return 0;
    const lumivane::tools::Placement placement =
        lumivane::tools::PlacePicture(static_cast<int>(uprightWidth), static_cast<int>(uprightHeight),
                                      options.frameWidth, options.frameHeight, options.mode);
    if (placement.width == 0)
        return 0;
    int shrink = 0;
    for (int next = 1; next <= 3; ++next) {
        // The decoder rounds a shrunk side up.
        const std::int64_t width = (uprightWidth + (std::int64_t{1} << next) - 1) >> next;
        const std::int64_t height = (uprightHeight + (std::int64_t{1} << next) - 1) >> next;
        if (width * (placement.right - placement.left) < 2.0 * placement.width ||
            height * (placement.bottom - placement.top) < 2.0 * placement.height)
            break;
        shrink = next;
    }
    return shrink;
}

// The bytes of a file read: data followed by kDecoderPadding zero bytes.
bool ReadPadded(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                std::string& reason, const ReadOptions& options)
{
    read = ReadPicture{};
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    const PictureKind kind = IdentifyPicture(data, size, name);
    if (kind == PictureKind::Unknown) {
        reason = "not a picture (PNG, JPEG, WebP, TIFF, GIF, BMP, SVG, TGA, PNM, PCX, QOI, PSD, JPEG 2000, JPEG XL, "
                 "OpenEXR, SGI, Sun raster or DDS)";
        return false;
    }
    if (kind == PictureKind::Svg) {
        if (!RenderSvg(data, size, options.frameWidth, options.frameHeight,
                       options.mode == lumivane::tools::FitMode::Fill, options.maxPixels, read.picture, reason))
            return false;
        read.kind = KindName(kind);
        return true;
    }
    PictureHeader header;
    if (!InspectPicture(data, size, kind, true, options.maxPixels, header, reason))
        return false;
    read.orientation = kind == PictureKind::Jpeg ? ReadOrientation(data, size) : header.orientation;
    if (kind == PictureKind::Pcx) {
        if (!ReadPcx(data, size, options.maxPixels, read, reason))
            return false;
    } else if (kind == PictureKind::Jpeg) {
        // libjpeg-turbo for the JPEGs it decodes (8 bits, YCbCr, RGB or grey), FFmpeg for the others.
        const int shrink = ShrinkFor(header, read.orientation, options);
        const JpegDecode decoded = DecodeJpeg(data, size, shrink, options.maxPixels, read.picture, reason);
        if (decoded == JpegDecode::Failed ||
            (decoded == JpegDecode::Unsupported &&
             !DecodeWithFfmpeg(data, size, kind, options.maxPixels, read.picture, reason, shrink)))
            return false;
    } else if (!DecodeWithFfmpeg(data, size, kind, options.maxPixels, read.picture, reason)) {
        return false;
    }
    read.kind = KindName(kind);
    return true;
}

}  // namespace

bool HasPictureExtension(const std::string& name)
{
    static const char* const kExtensions[] = {
        ".png", ".jpg", ".jpeg", ".jpe", ".jfif", ".webp", ".tif", ".tiff", ".gif", ".bmp", ".dib", ".svg", ".svgz",
        ".tga", ".pnm", ".ppm", ".pgm", ".pbm", ".pam", ".pcx", ".qoi", ".psd", ".jp2", ".j2k", ".jxl", ".exr",
        ".sgi", ".rgb", ".ras", ".sun", ".dds"};
    const std::string lower = Lowered(name);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* extension) { return EndsWith(lower, extension); });
}

bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, const ReadOptions& options)
{
    std::vector<std::uint8_t> padded;
    try {
        padded.reserve(size + kDecoderPadding);
        padded.assign(data, data + size);
        padded.resize(size + kDecoderPadding, 0);
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    return ReadPadded(padded.data(), size, name, read, reason, options);
}

bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, std::int64_t maxPixels)
{
    ReadOptions options;
    options.maxPixels = maxPixels;
    return ReadPictureBytes(data, size, name, read, reason, options);
}

namespace {

// Up to `limit` bytes of the file (all of it when limit is 0), followed by kDecoderPadding zero bytes;
// `whole` says whether that is all of it.
bool ReadFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, bool& whole,
                   std::string& reason)
{
    // A FIFO or a device named as a picture is refused, not waited on.
    int openError = 0;
    const int fd = fennic::win32::OpenRegularFile(path.c_str(), O_RDONLY, &openError);
    if (fd < 0) {
        reason = fennic::win32::OpenErrorText(openError);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    std::size_t wanted = 0;
    if (!ok) {
        reason = std::string("it cannot be examined (") + std::strerror(errno) + ")";
    } else if (limit == 0 && static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) {
        reason = "the file is too large (over 1 GiB)";
        ok = false;
    } else {
        wanted = static_cast<std::size_t>(info.st_size);
        whole = limit == 0 || wanted <= limit;
        wanted = whole ? wanted : limit;
        try {
            bytes.assign(wanted + kDecoderPadding, 0);
        } catch (const std::bad_alloc&) {
            reason = "there is not enough memory for it";
            ok = false;
        }
    }
    std::size_t done = 0;
    while (ok && done < wanted) {
        const ssize_t got = ::read(fd, bytes.data() + done, wanted - done);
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
    close(fd);
    if (ok)
        bytes.resize(wanted + kDecoderPadding);
    return ok;
}

}  // namespace

bool ReadPictureFile(const std::string& path, ReadPicture& read, std::string& reason, const ReadOptions& options)
{
    std::vector<std::uint8_t> bytes;
    bool whole = true;
    read = ReadPicture{};
    if (!ReadFileStart(path, 0, bytes, whole, reason))
        return false;
    return ReadPadded(bytes.data(), bytes.size() - kDecoderPadding, path, read, reason, options);
}

bool ReadPictureHeader(const std::string& path, PictureHeader& header, std::string& reason, std::int64_t maxPixels)
{
    std::vector<std::uint8_t> bytes;
    bool whole = false;
    header = PictureHeader{};
    if (!ReadFileStart(path, kHeaderBytes, bytes, whole, reason))
        return false;
    const std::size_t size = bytes.size() - kDecoderPadding;
    if (size == 0) {
        reason = "the file is empty";
        return false;
    }
    const PictureKind kind = IdentifyPicture(bytes.data(), size, path);
    if (kind == PictureKind::Unknown) {
        reason = "not a picture";
        return false;
    }
    if (kind == PictureKind::Svg) {
        header.kind = kind;
        return true;
    }
    return InspectPicture(bytes.data(), size, kind, false, maxPixels, header, reason);
}

std::uint64_t ReadMemoryEstimate(const PictureHeader& header, std::uint64_t fileBytes, const ReadOptions& options)
{
    std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.height);
    if (header.kind == PictureKind::Svg) {
        pixels = 4096ull * 4096ull;
    } else if (pixels == 0) {
        pixels = std::min<std::uint64_t>(kMaxPicturePixels, fileBytes * 64);
    } else if (header.kind == PictureKind::Jpeg) {
        // A JPEG is decoded at its DCT scale; the orientation is in the EXIF data, so the lesser halving
        // of the two ways up is counted.
        const int shrink = std::min(ShrinkFor(header, Orientation::Normal, options),
                                    ShrinkFor(header, Orientation::TurnRight, options));
        const std::uint64_t width = (static_cast<std::uint64_t>(header.width) + (1u << shrink) - 1) >> shrink;
        const std::uint64_t height = (static_cast<std::uint64_t>(header.height) + (1u << shrink) - 1) >> shrink;
        pixels = width * height;
    }
    // The decoder's frame and our copy, four or eight bytes a pixel each; the frame of the show beside.
    return fileBytes + pixels * (header.wide ? 16 : 8) + 8ull * 1024 * 1024;
}

}  // namespace makeshow
