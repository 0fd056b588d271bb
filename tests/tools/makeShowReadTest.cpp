// The show maker's picture reader on bytes made in the test: what it refuses and why (before decoding
// when a file cannot hold what it declares), PNM of any maximum, and PCX through the library's decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "image/fxPcxEncoder.h"
#include "tools/makeshow/pictureRead.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool Read(const Bytes& bytes, makeshow::ReadPicture& read, std::string& reason, const std::string& name = "x.bin")
{
    return makeshow::ReadPictureBytes(bytes.data(), bytes.size(), name, read, reason);
}

Bytes PcxHeader(int version, int bits, int planes, int xmax, int ymax, int lineBytes)
{
    Bytes header(128, 0);
    header[0] = 0x0A;
    header[1] = static_cast<std::uint8_t>(version);
    header[2] = 1;
    header[3] = static_cast<std::uint8_t>(bits);
    header[8] = static_cast<std::uint8_t>(xmax & 0xFF);
    header[9] = static_cast<std::uint8_t>(xmax >> 8);
    header[10] = static_cast<std::uint8_t>(ymax & 0xFF);
    header[11] = static_cast<std::uint8_t>(ymax >> 8);
    header[65] = static_cast<std::uint8_t>(planes);
    header[66] = static_cast<std::uint8_t>(lineBytes & 0xFF);
    header[67] = static_cast<std::uint8_t>(lineBytes >> 8);
    return header;
}

Bytes WithXmin(Bytes header, int xmin)
{
    header[4] = static_cast<std::uint8_t>(xmin);
    return header;
}

TEST(MakeShowRead, RefusesWhatItCannotReadWithTheReason)
{
    // A JPEG whose Huffman table claims 16 x 255 codes.
    Bytes dht = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    dht.insert(dht.end(), 16, 0xFF);
    // The same, with a segment length that ends before the counts.
    Bytes shortDht = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x00};
    shortDht.insert(shortDht.end(), 16, 0x11);
    struct Refusal {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"empty", {}, "the file is empty"},
        {"text", Text("hello, world\n"), "not a picture (PNG, JPEG, WebP, TIFF, GIF, BMP, SVG, TGA, PNM, PCX"},
        {"a damaged PNG", Text("\x89PNG\r\n\x1a\n broken"), "the PNG data cannot be decoded"},
        {"a JPEG table of too many codes", dht,
         "the JPEG data cannot be decoded (a Huffman table of more than 256 codes)"},
        {"a JPEG table running past its segment", shortDht,
         "the JPEG data cannot be decoded (a Huffman table that runs past its segment)"},
        {"PNM of 0 x 5", Text("P6\n0 5\n255\n"), "the picture has no pixels (0 x 5)"},
        {"PNM cut short", Text("P6\n2 2\n255\nabc"), "the PNM file ends before its pixels do"},
        {"PNM without a maximum", Text("P5\n2 2\n"), "the PNM header is damaged"},
        {"PNM of maximum 70000", Text("P5 1 1 70000 xx"), "the PNM maximum value 70000 is out of range"},
        {"PNM too large", Text("P5 100000 100000 255\n"), "the picture is too large (100000 x 100000 pixels; at most 100000000 are read)"},
        {"PCX version 3", PcxHeader(3, 8, 3, 9, 9, 10), "PCX version 3 (version 5 or later is read)"},
        {"PCX of 4 planes", PcxHeader(5, 8, 4, 9, 9, 10), "a PCX picture of 4 plane(s) of 8 bits"},
        {"PCX of 1 bit", PcxHeader(5, 1, 1, 9, 9, 10), "a PCX picture of 1 plane(s) of 1 bits"},
        {"PCX with xmax below xmin", Concat(WithXmin(PcxHeader(5, 8, 3, 9, 9, 10), 20), Bytes(900, 0)),
         "the picture has no pixels"},
        {"PCX lines shorter than its width", Concat(PcxHeader(5, 8, 3, 19, 9, 10), Bytes(900, 0)),
         "its PCX lines (10 bytes) are shorter than its width (20)"},
        {"PCX without a palette", Concat(PcxHeader(5, 8, 1, 9, 9, 10), Bytes(20, 0)),
         "the PCX file is too short for its palette"},
        {"PCX shorter than its header", Bytes(60, 0x0A), "the PCX file is shorter than its header"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        makeshow::ReadPicture read;
        std::string reason;
        EXPECT_FALSE(Read(refusal.bytes, read, reason));
        EXPECT_EQ(reason.rfind(refusal.reason, 0), 0u) << reason;
    }
}

Bytes Be32(std::uint32_t v) { return {Bytes::value_type(v >> 24), Bytes::value_type(v >> 16), Bytes::value_type(v >> 8), Bytes::value_type(v)}; }

// Files that declare a large picture in a few bytes: each is refused at once, before any decoding,
// with the reason that it cannot hold its pixels.
TEST(MakeShowRead, FilesTooShortForTheSizeTheyDeclareAreRefusedBeforeDecoding)
{
    // A 35-byte GIF of 9000 x 9000 pixels: two colours, a picture of three LZW codes (clear, one pixel,
    // end), the trailer.
    const Bytes gif = Concat(Text("GIF89a"), {0x28, 0x23, 0x28, 0x23, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0,
                                              0, 0, 0x28, 0x23, 0x28, 0x23, 0, 2, 2, 0x44, 0x01, 0, 0x3B});
    ASSERT_EQ(gif.size(), 35u);
    // A PNG of 9000 x 9000 grey pixels with 20 bytes of data, and a baseline JPEG of 9000 x 9000 with 4.
    Bytes png = Concat(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, Concat(Be32(13), Text("IHDR")));
    png = Concat(Concat(Concat(png, Be32(9000)), Be32(9000)), {8, 0, 0, 0, 0, 0, 0, 0, 0});
    png = Concat(Concat(Concat(png, Be32(20)), Text("IDAT")), Bytes(24, 0x78));
    png = Concat(Concat(png, Be32(0)), Concat(Text("IEND"), Bytes(4, 0)));
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0x23, 0x28, 0x23, 0x28, 1, 1, 0x11, 0, 0xFF, 0xDA,
                        0, 8, 1, 1, 0, 0, 63, 0, 1, 2, 3, 4, 0xFF, 0xD9};
    struct Refusal {
        const char* what;
        Bytes bytes;
        const char* reason;
    } const refusals[] = {
        {"GIF", gif, "the GIF data cannot be decoded (its picture data ends after 1 of its 9000 x 9000 pixels)"},
        {"PNG", png, "the PNG file's picture data (20 bytes) is too short for its 9000 x 9000 pixels"},
        {"JPEG", jpeg, "the JPEG file's picture data (4 bytes) is too short for its 9000 x 9000 pixels"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        makeshow::ReadPicture read;
        std::string reason;
        EXPECT_FALSE(Read(refusal.bytes, read, reason));
        EXPECT_EQ(reason, refusal.reason);
        // What the file declares is still known from its header, for planning memory.
        makeshow::PictureHeader header;
        ASSERT_TRUE(makeshow::InspectPicture(refusal.bytes.data(), refusal.bytes.size(),
                                             makeshow::IdentifyPicture(refusal.bytes.data(), refusal.bytes.size(), ""),
                                             false, makeshow::kMaxPicturePixels, header, reason))
            << reason;
        EXPECT_EQ(header.width, 9000);
        EXPECT_EQ(header.height, 9000);
    }
}

TEST(MakeShowRead, PnmSamplesAreBigEndianAndScaledFromTheirMaximum)
{
    makeshow::ReadPicture read;
    std::string reason;
    // 16-bit grey, maximum 1023: 0, 1023 and 512 (the bytes high first).
    ASSERT_TRUE(Read(Concat(Text("P5\n# made by hand\n3 1\n1023\n"), {0x00, 0x00, 0x03, 0xFF, 0x02, 0x00}), read,
                     reason))
        << reason;
    ASSERT_TRUE(read.picture.wide);
    ASSERT_EQ(read.picture.channels, 1);
    const auto* wide = reinterpret_cast<const std::uint16_t*>(read.picture.bytes.data());
    EXPECT_EQ(wide[0], 0);
    EXPECT_EQ(wide[1], 65535);
    EXPECT_EQ(wide[2], (512u * 65535 + 511) / 1023);
    // 8-bit colour, maximum 15: 15 is full, 5 a third.
    ASSERT_TRUE(Read(Concat(Text("P6 1 1 15\n"), {15, 5, 0}), read, reason)) << reason;
    EXPECT_FALSE(read.picture.wide);
    EXPECT_EQ(read.picture.bytes, (Bytes{255, 85, 0}));
    // The text kinds too: colour of maximum 255, grey of maximum 4.
    ASSERT_TRUE(Read(Text("P3\n2 1\n255\n0 0 0  10 200 255\n"), read, reason)) << reason;
    EXPECT_EQ(read.picture.bytes, (Bytes{0, 0, 0, 10, 200, 255}));
    ASSERT_TRUE(Read(Text("P2 3 1 4\n0 2 4\n"), read, reason)) << reason;
    EXPECT_EQ(read.picture.channels, 1);
    EXPECT_EQ(read.picture.bytes, (Bytes{0, 128, 255}));
}

// The largest size allowed is read: the decoder's padded buffers do not count against it.
TEST(MakeShowRead, APictureOfExactlyTheLargestSizeIsRead)
{
    for (const char* kind : {"P5", "P6"}) {
        const int channels = std::string(kind) == "P5" ? 1 : 3;
        const auto grey = [&](int width, int height) {
            return Concat(Text(std::string(kind) + " " + std::to_string(width) + " " + std::to_string(height) + " 255\n"),
                          Bytes(static_cast<std::size_t>(width) * height * channels, 77));
        };
        makeshow::ReadPicture read;
        std::string reason;
        const Bytes largest = grey(400, 300);
        EXPECT_TRUE(makeshow::ReadPictureBytes(largest.data(), largest.size(), "x.pnm", read, reason, 400 * 300))
            << kind << ": " << reason;
        const Bytes larger = grey(401, 300);
        EXPECT_FALSE(makeshow::ReadPictureBytes(larger.data(), larger.size(), "x.pnm", read, reason, 400 * 300)) << kind;
    }
}

// The memory planned for a JPEG is that of the scale it is decoded at for the frame, whichever way up its
// EXIF data turns it; other kinds are decoded whole.
TEST(MakeShowRead, MemoryIsPlannedForTheScaleAJpegIsDecodedAt)
{
    makeshow::ReadOptions frame;
    frame.frameWidth = 640;
    frame.frameHeight = 480;
    constexpr std::uint64_t kFile = 1000, kFixed = kFile + 8ull * 1024 * 1024;
    struct Case {
        makeshow::PictureKind kind;
        std::int64_t width, height;
        std::uint64_t decodedPixels;
    } cases[] = {
        // Halved twice upright (three times would leave 1000 < 2 x 640); three times turned, so twice.
        {makeshow::PictureKind::Jpeg, 8000, 6000, 2000ull * 1500},
        {makeshow::PictureKind::Jpeg, 641, 481, 641ull * 481},   // too small to halve
        {makeshow::PictureKind::Jpeg, 2563, 1923, 1282ull * 962},  // a halved side is rounded up
        {makeshow::PictureKind::Png, 8000, 6000, 8000ull * 6000},
    };
    for (const Case& c : cases) {
        makeshow::PictureHeader header;
        header.kind = c.kind;
        header.width = c.width;
        header.height = c.height;
        EXPECT_EQ(makeshow::ReadMemoryEstimate(header, kFile, frame), kFixed + c.decodedPixels * 8)
            << c.width << " x " << c.height;
        EXPECT_EQ(makeshow::ReadMemoryEstimate(header, kFile), kFixed + static_cast<std::uint64_t>(c.width) * c.height * 8)
            << "with no frame, nothing is shrunk";
    }
}

TEST(MakeShowRead, PcxPicturesKeepTheirWidthAndColours)
{
    // Odd widths: the writer pads each line, the reader takes the header's width, not the line length.
    FxPcxEncoder encoder;
    Bytes rgb(5 * 3 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 5);
    std::vector<BYTE> file;
    ASSERT_TRUE(encoder.PackRGB24(file, rgb.data(), 5, 3));
    makeshow::ReadPicture read;
    std::string reason;
    ASSERT_TRUE(Read(file, read, reason)) << reason;
    EXPECT_EQ(read.picture.width, 5);
    EXPECT_EQ(read.picture.height, 3);
    EXPECT_EQ(read.picture.bytes, rgb);

    FxPcxPaletteEntry palette[256];
    for (int i = 0; i < 256; ++i) {
        palette[i].red = static_cast<BYTE>(i);
        palette[i].green = static_cast<BYTE>(255 - i);
        palette[i].blue = 7;
    }
    const Bytes indices = {0, 1, 200, 255, 9, 10};
    ASSERT_TRUE(encoder.PackIndexed(file, indices.data(), 3, 2, palette));
    ASSERT_TRUE(Read(file, read, reason)) << reason;
    EXPECT_EQ(read.picture.width, 3);
    EXPECT_EQ(read.picture.bytes,
              (Bytes{0, 255, 7, 1, 254, 7, 200, 55, 7, 255, 0, 7, 9, 246, 7, 10, 245, 7}));
}

TEST(MakeShowRead, EmptyPngDataChunksAreLeftOut)
{
    // A 2 x 1 PNG (red, blue) made by Pillow, with an empty IDAT chunk put before its data: stb_image
    // would copy nothing to a null pointer on it.
    const Bytes head = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                        0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                        0x00, 0x7B, 0x40, 0xE8, 0xDD};
    const Bytes data = {0x00, 0x00, 0x00, 0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0,
                        0xC0, 0xC0, 0xF0, 0x1F, 0x00, 0x07, 0x00, 0x01, 0xFF, 0x7E, 0x08, 0xB1, 0xD0};
    const Bytes end = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    const Bytes empty = {0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xAF, 0x06, 0x1E};
    for (const Bytes& file : {Concat(Concat(head, data), end), Concat(Concat(Concat(head, empty), data), end),
                              Concat(Concat(Concat(Concat(head, empty), data), empty), end)}) {
        makeshow::ReadPicture read;
        std::string reason;
        ASSERT_TRUE(Read(file, read, reason)) << reason;
        EXPECT_EQ(read.picture.bytes, (Bytes{255, 0, 0, 0, 0, 255}));
    }
}

TEST(MakeShowRead, TgaIsTriedOnlyByItsName)
{
    // An uncompressed 1 x 1 true-colour TGA (blue, green, red on disk).
    Bytes tga(18, 0);
    tga[2] = 2;
    tga[12] = 1;
    tga[14] = 1;
    tga[16] = 24;
    tga.insert(tga.end(), {10, 20, 30});
    makeshow::ReadPicture read;
    std::string reason;
    EXPECT_FALSE(Read(tga, read, reason, "photo.jpg"));
    ASSERT_TRUE(Read(tga, read, reason, "PHOTO.TGA")) << reason;
    EXPECT_EQ(read.picture.bytes, (Bytes{30, 20, 10}));
}

}  // namespace

namespace {

// An SVG is drawn at the size it is shown at in the frame (its own shape kept), or at its own size when
// the frame is not known; one librsvg cannot read, or of no size, is refused with the reason.
TEST(MakeShowRead, SvgIsDrawnAtTheFramesSize)
{
    const Bytes svg = Text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                           "<rect width=\"32\" height=\"32\" fill=\"#ff0000\"/>"
                           "<rect x=\"32\" width=\"32\" height=\"32\" fill=\"#0000ff\"/></svg>");
    struct SvgCase {
        int frameWidth, frameHeight;
        lumivane::tools::FitMode mode;
        int width, height;
    } const cases[] = {
        {0, 0, lumivane::tools::FitMode::Fit, 64, 32},
        {640, 480, lumivane::tools::FitMode::Fit, 640, 320},
        {640, 480, lumivane::tools::FitMode::Fill, 960, 480},
    };
    for (const SvgCase& sized : cases) {
        SCOPED_TRACE(std::to_string(sized.frameWidth) + (sized.mode == lumivane::tools::FitMode::Fill ? " fill" : ""));
        makeshow::ReadOptions options;
        options.frameWidth = sized.frameWidth;
        options.frameHeight = sized.frameHeight;
        options.mode = sized.mode;
        makeshow::ReadPicture read;
        std::string reason;
        ASSERT_TRUE(makeshow::ReadPictureBytes(svg.data(), svg.size(), "x.svg", read, reason, options)) << reason;
        EXPECT_EQ(read.picture.width, sized.width);
        EXPECT_EQ(read.picture.height, sized.height);
        ASSERT_EQ(read.picture.channels, 4);
        // Sharp at its new size: the pixels either side of the middle are wholly red and wholly blue.
        const std::uint8_t* left = &read.picture.bytes[read.picture.RowBytes() * (sized.height / 2) +
                                                       (sized.width / 2 - 1) * 4];
        EXPECT_EQ(std::vector<int>(left, left + 8), (std::vector<int>{255, 0, 0, 255, 0, 0, 255, 255}));
    }
    const struct {
        const char* what;
        Bytes bytes;
        const char* reason;
    } refusals[] = {
        {"broken", Text("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\"><rect"), "the SVG cannot be read ("},
        {"of no size", Text("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"3\" height=\"3\"/></svg>"),
         "the SVG has no size of its own"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        makeshow::ReadPicture read;
        std::string reason;
        EXPECT_FALSE(makeshow::ReadPictureBytes(refusal.bytes.data(), refusal.bytes.size(), "x.svg", read, reason));
        EXPECT_EQ(reason.rfind(refusal.reason, 0), 0u) << reason;
    }
}

}  // namespace
