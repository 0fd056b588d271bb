// The show maker's pictures: files written by ImageMagick and Pillow land exactly where they belong in
// the frame, between exact bars, and look like Pillow's resize of the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/testFiles.h"
#include "common/levelDither.h"
#include "tools/makeshow/pictureConvert.h"
#include "tools/makeshow/pictureRead.h"

namespace {

using fennic::test::ScratchDir;

// The fixtures are made once for the whole program: ImageMagick and Pillow take a few seconds.
const ScratchDir& Fixtures()
{
    static std::unique_ptr<ScratchDir> folder = [] {
        auto made = std::make_unique<ScratchDir>();
        const std::string script = (std::filesystem::path(FENNIC_SOURCE_DIR) / "tests/tools/makeShowFixtures.py").string();
        if (fennic::test::RunProgram({"/usr/bin/python3", script, made->Path().string()}) != 0)
            ADD_FAILURE() << "the fixture script failed";
        return made;
    }();
    return *folder;
}

struct Rgb8 {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

// Pillow's P6 files: "P6\n<w> <h>\n255\n" then the pixels.
Rgb8 ReadPpm(const std::string& path)
{
    Rgb8 image;
    std::vector<std::uint8_t> bytes = fennic::test::ReadFileBytes(path);
    int maxValue = 0, used = 0;
    const std::string head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &maxValue, &used) != 3)
        return {};
    image.rgb.assign(bytes.begin() + used + 1, bytes.end());
    if (image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3)
        return {};
    return image;
}

struct PictureCase {
    const char* file;
    int x, y, width, height;  // where it must land in the 640 x 480 frame
    bool transparentEdges;    // its edges may be see-through, so they may show the background
};

const PictureCase kCases[] = {
    {"im-16bit.png", 0, 0, 640, 480, false},       // 16 bits a channel
    {"im-grey.png", 11, 0, 617, 480, false},       // 16-bit grey
    {"im-plasma.bmp", 0, 0, 640, 480, false},
    {"im-exact.tga", 0, 0, 640, 480, false},       // already the frame's size
    {"im-odd.ppm", 1, 0, 637, 480, false},         // odd sizes, enlarged
    {"im-grey.pgm", 0, 11, 640, 457, false},
    {"im-rgb.pcx", 0, 0, 640, 480, false},         // three planes, through our decoder
    {"im-palette.pcx", 0, 0, 640, 480, false},     // one plane and a palette, enlarged
    {"im-wide.jpg", 0, 200, 640, 80, false},       // 4000 x 500
    {"pil-tall.png", 290, 0, 60, 480, false},      // 500 x 4000
    {"pil-tiny.png", 0, 29, 640, 421, false},      // 70 x 46
    {"pil-frame.gif", 0, 26, 640, 427, false},     // palette GIF
    {"pil-grey-alpha.png", 0, 0, 640, 480, true},  // grey with alpha
    {"pil-alpha.png", 0, 26, 640, 427, true},      // RGBA
    {"pil-photo.jpg", 0, 60, 640, 360, false},
    {"im-16bit.tif", 0, 0, 640, 480, false},       // 16 bits a channel, deflated
    {"im-lossy.webp", 0, 60, 640, 360, false},     // lossy WebP (YUV)
    {"pil-alpha.webp", 0, 26, 640, 427, true},     // lossless WebP with alpha
    {"pil-orientation-1.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-2.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-3.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-4.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-5.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-6.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-7.jpg", 0, 60, 640, 360, false},
    {"pil-orientation-8.jpg", 0, 60, 640, 360, false},
};

double Psnr(const std::vector<std::uint8_t>& frame, const PictureCase& place, const Rgb8& reference)
{
    double squares = 0;
    for (int y = 0; y < place.height; ++y) {
        for (int x = 0; x < place.width * 3; ++x) {
            const double d = frame[(static_cast<std::size_t>(place.y + y) * 640 + place.x) * 3 + x] -
                             reference.rgb[static_cast<std::size_t>(y) * place.width * 3 + x];
            squares += d * d;
        }
    }
    const double mean = squares / (static_cast<double>(place.width) * place.height * 3);
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

int Lit(const std::vector<std::uint8_t>& frame, int x, int y)
{
    const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * 640 + x) * 3];
    return p[0] + p[1] + p[2] > 24 ? 1 : 0;
}

bool InPlace(const PictureCase& place, int x, int y)
{
    return x >= place.x && x < place.x + place.width && y >= place.y && y < place.y + place.height;
}

TEST(MakeShowPictures, LandExactlyBetweenBarsAndFollowPillowsResize)
{
    for (const PictureCase& place : kCases) {
        SCOPED_TRACE(place.file);
        makeshow::ReadPicture read;
        std::string reason;
        ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File(place.file), read, reason)) << reason;
        const Rgb8 reference = ReadPpm(Fixtures().File(std::string("ref-") + place.file + ".ppm"));
        ASSERT_EQ(reference.width, place.width);
        ASSERT_EQ(reference.height, place.height);

        for (bool dither : {false, true}) {
            SCOPED_TRACE(dither ? "dithered" : "not dithered");
            makeshow::ConvertOptions options;
            options.dither = dither;
            std::vector<std::uint8_t> frame;
            ASSERT_TRUE(makeshow::ConvertPicture(read, options, frame, reason)) << reason;
            ASSERT_EQ(frame.size(), 640u * 480 * 3);

            // The bars are black to the pixel; the picture fills its place to its edges.
            long barPixelsLit = 0;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * 640 + x) * 3];
                    if (!InPlace(place, x, y) && (p[0] | p[1] | p[2]) != 0)
                        ++barPixelsLit;
                }
            }
            EXPECT_EQ(barPixelsLit, 0);
            if (!place.transparentEdges) {
                const auto rowLit = [&](int y) {
                    int lit = 0;
                    for (int x = place.x; x < place.x + place.width; ++x)
                        lit += Lit(frame, x, y);
                    return lit;
                };
                const auto columnLit = [&](int x) {
                    int lit = 0;
                    for (int y = place.y; y < place.y + place.height; ++y)
                        lit += Lit(frame, x, y);
                    return lit;
                };
                EXPECT_GT(rowLit(place.y), place.width / 2);
                EXPECT_GT(rowLit(place.y + place.height - 1), place.width / 2);
                EXPECT_GT(columnLit(place.x), place.height / 2);
                EXPECT_GT(columnLit(place.x + place.width - 1), place.height / 2);
            }
            const double psnr = Psnr(frame, place, reference);
            EXPECT_GE(psnr, 30.0);
            std::printf("%-24s %s PSNR %.1f dB\n", place.file, dither ? "dithered" : "plain   ", psnr);
        }
    }
}

// Read for the show's frame, a large JPEG is decoded at the smallest DCT scale that leaves twice the size it
// is shown at; the frame made of it matches the frame made from the whole decoded picture.
TEST(MakeShowPictures, LargeJpegsAreDecodedSmallerAndLookTheSame)
{
    using lumivane::tools::FitMode;
    struct ShrinkCase {
        const char* file;
        FitMode mode;
        int width, height;  // of the picture as read, stored sides
    } const cases[] = {
        {"im-large.jpg", FitMode::Fit, 1600, 1200},        // 3200 x 2400: a quarter would be under 1280 wide
        {"im-large-turned.jpg", FitMode::Fit, 1200, 1600},  // stored 2400 x 3200, turned upright by EXIF
        {"im-wide.jpg", FitMode::Fit, 2000, 250},           // 4000 x 500 shown 640 x 80
        {"im-wide.jpg", FitMode::Fill, 4000, 500},          // only 667 of its 4000 columns are shown
        {"pil-photo.jpg", FitMode::Fit, 1920, 1080},        // a half would be under twice 640 x 360
    };
    for (const ShrinkCase& shrink : cases) {
        SCOPED_TRACE(std::string(shrink.file) + (shrink.mode == FitMode::Fill ? " filled" : " fitted"));
        makeshow::ReadOptions forFrame;
        forFrame.frameWidth = makeshow::kShowWidth;
        forFrame.frameHeight = makeshow::kShowHeight;
        forFrame.mode = shrink.mode;
        makeshow::ReadPicture small, whole;
        std::string reason;
        ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File(shrink.file), small, reason, forFrame)) << reason;
        ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File(shrink.file), whole, reason)) << reason;
        EXPECT_EQ(small.picture.width, shrink.width);
        EXPECT_EQ(small.picture.height, shrink.height);
        EXPECT_EQ(small.orientation, whole.orientation);

        makeshow::ConvertOptions options;
        options.mode = shrink.mode;
        options.dither = false;
        std::vector<std::uint8_t> fromSmall, fromWhole;
        ASSERT_TRUE(makeshow::ConvertPicture(small, options, fromSmall, reason)) << reason;
        ASSERT_TRUE(makeshow::ConvertPicture(whole, options, fromWhole, reason)) << reason;
        double squares = 0;
        for (std::size_t i = 0; i < fromWhole.size(); ++i)
            squares += (fromSmall[i] - fromWhole[i]) * (fromSmall[i] - fromWhole[i]);
        const double mean = squares / static_cast<double>(fromWhole.size());
        EXPECT_GE(mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean), 40.0);
    }
}

// A file cut anywhere before the end of its picture (its trailer, end chunk or end marker) is refused
// with the reason, not shown part black.
TEST(MakeShowPictures, FilesCutShortAreRefusedWithTheReason)
{
    struct CutCase {
        const char* file;
        const char* kind;
    } const cases[] = {{"pil-frame.gif", "GIF"}, {"pil-tiny.png", "PNG"}, {"pil-photo.jpg", "JPEG"},
                       {"im-lossy.webp", "WebP"}, {"im-plasma.bmp", "BMP"}};
    for (const CutCase& cut : cases) {
        const std::vector<std::uint8_t> whole = fennic::test::ReadFileBytes(Fixtures().File(cut.file));
        ASSERT_GT(whole.size(), 100u);
        for (const std::size_t size : {whole.size() - 1, whole.size() * 9 / 10, whole.size() / 2, std::size_t{40}}) {
            SCOPED_TRACE(std::string(cut.file) + " cut to " + std::to_string(size) + " bytes");
            makeshow::ReadPicture read;
            std::string reason;
            EXPECT_FALSE(makeshow::ReadPictureBytes(whole.data(), size, cut.file, read, reason));
            EXPECT_EQ(reason.rfind(std::string("the ") + cut.kind + " ", 0), 0u) << reason;
            EXPECT_NE(reason.find("cut short"), std::string::npos) << reason;
        }
    }
}

// The JPEGs that libjpeg-turbo does not decode are read through FFmpeg, in their colours.
TEST(MakeShowPictures, CmykAndLosslessJpegsAreReadInTheirColours)
{
    for (const char* file : {"im-cmyk.jpg", "ff-lossless.jpg"}) {
        SCOPED_TRACE(file);
        makeshow::ReadPicture read;
        std::string reason;
        ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File(file), read, reason)) << reason;
        ASSERT_EQ(read.picture.width, 200);
        ASSERT_EQ(read.picture.height, 150);
        ASSERT_FALSE(read.picture.wide);
        // FFmpeg gives CMYK as RGB with an opaque alpha.
        const int channels = read.picture.channels;
        ASSERT_TRUE(channels == 3 || channels == 4) << channels;
        const std::uint8_t* middle = &read.picture.bytes[read.picture.RowBytes() * 75 + 100 * channels];
        EXPECT_EQ(channels == 4 ? middle[3] : 255, 255);
        EXPECT_NEAR(middle[0], 0x30, 12);
        EXPECT_NEAR(middle[1], 0x70, 12);
        EXPECT_NEAR(middle[2], 0xC0, 12);
    }
}

TEST(MakeShowPictures, DitheredPicturesHoldOnlyTheDisplaysLevels)
{
    makeshow::ReadPicture read;
    std::string reason;
    ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File("im-16bit.png"), read, reason)) << reason;
    makeshow::ConvertOptions options;
    std::vector<std::uint8_t> frame;
    ASSERT_TRUE(makeshow::ConvertPicture(read, options, frame, reason)) << reason;
    const int bits[3] = {5, 6, 5};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const int channel = static_cast<int>(i % 3);
        ASSERT_EQ(frame[i], lumivane::tools::NearestLevelValue(frame[i], bits[channel])) << "at byte " << i;
    }
}

TEST(MakeShowPictures, OrientationPutsEachCornerWhereItBelongs)
{
    // The upright picture has red, green, blue and yellow squares in its four corners.
    struct Corner {
        int x, y;
        std::uint8_t red, green, blue;
    };
    const Corner corners[] = {{40, 100, 255, 0, 0}, {600, 100, 0, 255, 0}, {40, 380, 0, 0, 255},
                              {600, 380, 255, 255, 0}};
    // JPEG through its EXIF block, TIFF through its own tag, WebP through its EXIF chunk.
    for (const char* kind : {".jpg", ".tif", ".webp"}) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::string("orientation ") + std::to_string(orientation) + kind);
            makeshow::ReadPicture read;
            std::string reason;
            const std::string file = "pil-orientation-" + std::to_string(orientation) + kind;
            ASSERT_TRUE(makeshow::ReadPictureFile(Fixtures().File(file), read, reason)) << reason;
            EXPECT_EQ(static_cast<int>(read.orientation), orientation);
            makeshow::ConvertOptions options;
            options.dither = false;
            std::vector<std::uint8_t> frame;
            ASSERT_TRUE(makeshow::ConvertPicture(read, options, frame, reason)) << reason;
            for (const Corner& corner : corners) {
                const std::uint8_t* p = &frame[(static_cast<std::size_t>(corner.y) * 640 + corner.x) * 3];
                EXPECT_NEAR(p[0], corner.red, 24) << "at " << corner.x << "," << corner.y;
                EXPECT_NEAR(p[1], corner.green, 24) << "at " << corner.x << "," << corner.y;
                EXPECT_NEAR(p[2], corner.blue, 24) << "at " << corner.x << "," << corner.y;
            }
        }
    }
}

}  // namespace
