// From a folder of 57 pictures of five kinds and an M4A song to a show of 2.5 s a picture: the show maker
// takes them all in natural order, and the show's --once brings in each one once, in that order, and ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

#include <stb_image.h>

namespace {

namespace fs = std::filesystem;
using fennic::test::RunTool;
using fennic::test::ScratchDir;

constexpr int kPictures = 57;
constexpr int kCycle = 50;  // 2.5 s
const char* const kKinds[] = {"png", "jpg", "webp", "tiff", "svg"};

struct Rgb {
    int r, g, b;
};

// Picture n (from 1, as named) has a colour of its own, 85 levels apart from every other in some channel.
Rgb ColourOf(int n) { return {(n % 4) * 85, (n / 4 % 4) * 85, (n / 16 % 4) * 85}; }

std::string Hex(const Rgb& c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// p1.png, p2.jpg, ..., p10.png, ...: natural order is the numbers' order, not the names' letters.
void WriteFolder(const fs::path& folder)
{
    fs::create_directory(folder);
    std::string script = "set -e\n";
    for (int n = 1; n <= kPictures; ++n) {
        const std::string kind = kKinds[(n - 1) % 5];
        const std::string path = fennic::test::ShellQuote((folder / ("p" + std::to_string(n) + "." + kind)).string());
        if (kind == "svg")
            script += "printf '<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\"><rect width=\"64\" "
                      "height=\"48\" fill=\"" + Hex(ColourOf(n)) + "\"/></svg>' > " + path + "\n";
        else
            script += "/usr/bin/convert -size 64x48 'xc:" + Hex(ColourOf(n)) + "' " + path + "\n";
    }
    ASSERT_EQ(fennic::test::RunProgram({"/bin/sh", "-c", script}), 0);
}

TEST(MakeShowMixedFolder, FiftySevenPicturesOfFiveKindsComeInOnceEachInNaturalOrder)
{
#ifndef LUMIVANE_PROGRAM
    GTEST_SKIP() << "the show is not built";
#else
    if (fennic::test::kUnderThreadSanitizer)
        GTEST_SKIP() << "the show's whole run is too slow under the thread sanitizer";
    ScratchDir scratch;
    const fs::path photos = scratch.Path() / "photos";
    WriteFolder(photos);
    const std::string song = scratch.File("song.m4a");
    ASSERT_EQ(fennic::test::RunProgram({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=6",
                                        "-c:a", "aac", song}),
              0);

    const fs::path show = scratch.Path() / "show";
    auto made = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, photos.string(), "--music", song, "--seconds-per-picture", "2.5",
                         "--out", show.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("wrote s00.pcx to s56.pcx from 57 pictures, show.ini (2.5 s a picture) and bgm.wav"),
              std::string::npos)
        << made.output;
    EXPECT_EQ(made.output.find("skipped"), std::string::npos) << made.output;

    const fs::path capture = scratch.Path() / "capture";
    auto run = RunTool({LUMIVANE_PROGRAM, "--headless", "--once", "--quiet", "--capture", capture.string(), show.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto frame = [&](int step) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", step);
        return (capture / name).string();
    };
    // The black first cycle and one of 50 steps for each picture, then the end.
    EXPECT_TRUE(fs::exists(frame((kPictures + 1) * kCycle - 1)));
    EXPECT_FALSE(fs::exists(frame((kPictures + 1) * kCycle)));
    for (int k = 0; k < kPictures; ++k) {
        SCOPED_TRACE("picture " + std::to_string(k + 1) + " (" + kKinds[k % 5] + ")");
        int width = 0, height = 0, channels = 0;
        // Its last step held whole, and the step before its wipe: the picture before it is still up.
        for (const int step : {(k + 1) * kCycle + kCycle - 1, (k + 1) * kCycle}) {
            std::uint8_t* pixels = stbi_load(frame(step).c_str(), &width, &height, &channels, 3);
            ASSERT_NE(pixels, nullptr) << frame(step);
            const std::uint8_t* centre = pixels + (static_cast<std::size_t>(240) * width + 320) * 3;
            const Rgb want = step % kCycle ? ColourOf(k + 1) : (k == 0 ? Rgb{0, 0, 0} : ColourOf(k));
            EXPECT_NEAR(centre[0], want.r, 16) << "step " << step;
            EXPECT_NEAR(centre[1], want.g, 16) << "step " << step;
            EXPECT_NEAR(centre[2], want.b, 16) << "step " << step;
            stbi_image_free(pixels);
        }
    }
#endif
}

}  // namespace
