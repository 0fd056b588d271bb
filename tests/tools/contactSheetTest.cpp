// The contact sheet takes the frame that shows each picture whole and refuses missing or broken frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"
#include "tools/contactsheet/contactSheet.h"

#include <stb_image.h>

// stb's writer itself, for its CRC of the PNG chunks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace {

using fennic::test::RunTool;
using fennic::test::ScratchDir;

struct Rgb {
    std::uint8_t r, g, b;
};

Rgb ColourOf(int picture)
{
    return {static_cast<std::uint8_t>(10 * picture + 5), static_cast<std::uint8_t>(220 - 7 * picture),
            static_cast<std::uint8_t>((picture * 37) % 256)};
}

std::string FramePath(const ScratchDir& dir, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    return dir.File(name);
}

// The show's step count: black for the first cycle (87 steps in the classic show), then each picture
// wiped in and held whole; the frame of picture k is the last of its holds.
int ExpectedFrame(int picture, int cycle = 87) { return cycle * (picture + 1) + cycle - 1; }

// A capture holding only the frames the sheet should take, each one solid colour. The frames are
// half the show's size (the sheet scales any size), which keeps the PNG writing quick.
constexpr int kFrameWidth = 320, kFrameHeight = 240;

void WriteCapture(const ScratchDir& dir, int pictures = 21, int cycle = 87)
{
    std::vector<std::uint8_t> pixels(kFrameWidth * kFrameHeight * 3);
    for (int picture = 0; picture < pictures; ++picture) {
        Rgb c = ColourOf(picture);
        for (std::size_t i = 0; i < pixels.size(); i += 3) {
            pixels[i] = c.r;
            pixels[i + 1] = c.g;
            pixels[i + 2] = c.b;
        }
        ASSERT_TRUE(stbi_write_png(FramePath(dir, ExpectedFrame(picture, cycle)).c_str(), kFrameWidth, kFrameHeight, 3,
                                   pixels.data(), kFrameWidth * 3));
    }
}

// Every pixel of each tile is its frame's colour (the right frame, scaled without bleeding), and the
// label strip under it carries light digit strokes.
void ExpectTiles(const std::string& sheetPath, const contact::Layout& layout)
{
    int width = 0, height = 0, channels = 0;
    std::uint8_t* sheet = stbi_load(sheetPath.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(width, layout.Width());
    EXPECT_EQ(height, layout.Height());
    auto at = [&](int x, int y) { return sheet + (static_cast<std::size_t>(y) * width + x) * 3; };
    for (int picture = 0; picture < layout.format.pictures; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        Rgb want = ColourOf(picture);
        int left = layout.TileLeft(picture), top = layout.TileTop(picture);
        for (int y : {top, top + layout.tileHeight / 2, top + layout.tileHeight - 1})
            for (int x : {left, left + layout.tileWidth / 2, left + layout.tileWidth - 1}) {
                const std::uint8_t* p = at(x, y);
                EXPECT_EQ(p[0], want.r);
                EXPECT_EQ(p[1], want.g);
                EXPECT_EQ(p[2], want.b);
            }
        int light = 0;
        for (int y = top + layout.tileHeight; y < top + layout.tileHeight + contact::kLabelHeight; ++y)
            for (int x = left; x < left + layout.tileWidth; ++x)
                light += at(x, y)[0] > 200 ? 1 : 0;
        EXPECT_GT(light, 20);
    }
    stbi_image_free(sheet);
}

TEST(ContactSheet, TakesTheLastHoldFrameOfEveryPictureAndLabelsItsTile)
{
    ScratchDir capture;
    WriteCapture(capture);
    const std::string sheetPath = capture.File("sheet.png");
    auto run = RunTool({LUMIVANE_CONTACT_SHEET_PROGRAM, "--out", sheetPath, capture.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const contact::Layout classic = contact::LayoutFor(lumivane::ShowFormat());
    EXPECT_EQ(classic.columns, 7);
    EXPECT_EQ(classic.rows, 3);
    ExpectTiles(sheetPath, classic);
}

// With --show the show's show.ini says how many pictures and which frames: 23 of 20 steps.
TEST(ContactSheet, FollowsTheShowIniOfTheShowNamed)
{
    ScratchDir capture, show;
    WriteCapture(capture, 23, 20);
    fennic::test::WriteFileBytes(show.File("show.ini"), {'p', 'i', 'c', 't', 'u', 'r', 'e', 's', '=', '2', '3', '\n',
                                                         's', 't', 'e', 'p', 's', '-', 'p', 'e', 'r', '-', 'p', 'i', 'c',
                                                         't', 'u', 'r', 'e', '=', '2', '0', '\n'});
    const std::string sheetPath = capture.File("sheet.png");
    auto run = RunTool({LUMIVANE_CONTACT_SHEET_PROGRAM, "--show", show.Path().string(), "--out", sheetPath,
                        capture.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    lumivane::ShowFormat format;
    format.pictures = 23;
    format.cycleSteps = 20;
    const contact::Layout layout = contact::LayoutFor(format);
    EXPECT_EQ(layout.rows, 4);
    ExpectTiles(sheetPath, layout);

    // Without --show the classic frames are looked for, and the message says how many steps they need.
    run = RunTool({LUMIVANE_CONTACT_SHEET_PROGRAM, capture.Path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("frame-00173.png (picture 0) is missing"), std::string::npos) << run.output;
    // A show.ini it cannot use is refused as the show refuses it.
    fennic::test::WriteFileBytes(show.File("show.ini"), {'p', 'i', 'c', 't', 'u', 'r', 'e', 's', '=', '0', '\n'});
    run = RunTool({LUMIVANE_CONTACT_SHEET_PROGRAM, "--show", show.Path().string(), capture.Path().string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("show.ini in the folder \"" + show.Path().string() + "\" cannot be used"),
              std::string::npos)
        << run.output;
}

TEST(ContactSheet, ManyPicturesGetASquareOfSmallerTiles)
{
    const struct {
        int pictures, columns, rows, tileWidth;
    } cases[] = {{1, 7, 1, 160}, {21, 7, 3, 160}, {49, 7, 7, 160}, {50, 8, 7, 160}, {57, 8, 8, 160},
                 {400, 20, 20, 160}, {401, 21, 20, 80}, {10000, 100, 100, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pictures);
        lumivane::ShowFormat format;
        format.pictures = c.pictures;
        const contact::Layout layout = contact::LayoutFor(format);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.tileWidth, c.tileWidth);
        EXPECT_LE(layout.Width(), 9000);
        EXPECT_LE(layout.Height(), 9300);
    }
}

TEST(ContactSheet, DefaultSheetGoesIntoTheCaptureFolder)
{
    ScratchDir capture;
    WriteCapture(capture);
    auto run = RunTool({LUMIVANE_CONTACT_SHEET_PROGRAM, capture.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("contact-sheet.png"), std::string::npos) << run.output;
    int width = 0, height = 0, channels = 0;
    EXPECT_TRUE(stbi_info(capture.File("contact-sheet.png").c_str(), &width, &height, &channels));
}

// The first bytes of a PNG that declares the given size: its signature and a whole header chunk.
std::vector<std::uint8_t> HugePngHeader(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    bytes.insert(bytes.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    const std::uint32_t crc = static_cast<std::uint32_t>(stbiw__crc32(&bytes[12], 17));
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
    return bytes;
}

TEST(ContactSheet, RefusesACaptureWithAMissingOrBrokenFrame)
{
    struct Case {
        const char* what;
        int picture;
        bool broken;  // false: the frame is deleted; true: it is garbage bytes
        const char* says;
    };
    const Case cases[] = {
        {"first picture missing", 0, false, "is missing"},
        {"middle picture missing", 7, false, "is missing"},
        {"last picture missing", 20, false, "1914 steps"},
        {"broken frame", 3, true, "cannot be read"},
        {"empty frame", 12, true, "cannot be read"},
        {"a pipe", 5, true, "cannot be read: it is not a regular file (a pipe, a device or a socket)"},
        {"a folder", 6, true, "cannot be read: it is a folder, not a file"},
        {"a huge picture", 9, true, "is 10000 x 10000 pixels, more than a captured frame can be"},
    };
    ScratchDir capture;
    WriteCapture(capture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frame = FramePath(capture, ExpectedFrame(c.picture));
        const std::vector<std::uint8_t> good = fennic::test::ReadFileBytes(frame);
        std::filesystem::remove(frame);
        if (c.picture == 5) {
            ASSERT_EQ(::mkfifo(frame.c_str(), 0644), 0);
        } else if (c.picture == 6) {
            std::filesystem::create_directory(frame);
        } else if (c.picture == 9) {
            fennic::test::WriteFileBytes(frame, HugePngHeader(10000, 10000));
        } else if (c.broken) {
            fennic::test::WriteFileBytes(frame, c.picture == 12 ? std::vector<std::uint8_t>{}
                                                                : std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
        }
        // A pipe is never opened: the run ends without a writer at its other end.
        auto run = RunTool({"/usr/bin/timeout", "60", LUMIVANE_CONTACT_SHEET_PROGRAM, capture.Path().string()});
        EXPECT_EQ(run.exitCode, 1) << run.output;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", ExpectedFrame(c.picture));
        EXPECT_NE(run.output.find(name), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(capture.File("contact-sheet.png")));
        std::filesystem::remove(frame);
        fennic::test::WriteFileBytes(frame, good);
    }
}

TEST(ContactSheet, RefusesBadArguments)
{
    ScratchDir dir;
    fennic::test::WriteFileBytes(dir.File("plain-file"), {1, 2, 3});
    struct Case {
        std::vector<std::string> args;
        const char* says;
        int exitCode;  // 2 for a command line that is wrong, 1 for work that cannot be done
    };
    const Case cases[] = {
        {{dir.File("no-such-folder")}, "is not a folder", 1},
        {{dir.File("plain-file")}, "is not a folder", 1},
        {{"--frobnicate", dir.Path().string()}, "unknown option \"--frobnicate\"", 2},
        {{"--out"}, "--out needs FILE", 2},
        {{}, "missing CAPTURE_FOLDER", 2},
        {{"a", "b"}, "\"b\" is one argument too many", 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {LUMIVANE_CONTACT_SHEET_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto run = RunTool(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

}  // namespace
