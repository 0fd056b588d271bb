// The capture's frame files: the same bytes whatever the number of threads, repeats not encoded again,
// the pixels as given, and frames that cannot be written counted with nothing partial under their names.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/frameFiles.h"
#include "app/framePng.h"
#include "tests/app/programRun.h"
#include "tests/support/testFiles.h"
#include "tests/support/fileSizeLimit.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

constexpr fennic::backend::PixelMasks k565{0xF800, 0x07E0, 0x001F};

// The pixels widened by shifting, as the capture does; kept plain here as the model.
std::vector<std::uint8_t> PlainRgb(const FramePixels& frame)
{
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i + 1 < frame.pixels.size(); i += 2) {
        const unsigned pixel = frame.pixels[i] | (frame.pixels[i + 1] << 8);
        rgb.push_back(static_cast<std::uint8_t>((pixel >> 11) << 3));
        rgb.push_back(static_cast<std::uint8_t>(((pixel >> 5) & 63) << 2));
        rgb.push_back(static_cast<std::uint8_t>((pixel & 31) << 3));
    }
    return rgb;
}

// Frame `picture` of a run in which pictures repeat, as the show's hold steps do.
FramePixels Frame(int picture, int width = 64, int height = 48)
{
    FramePixels frame;
    frame.width = width;
    frame.height = height;
    frame.masks = k565;
    frame.pixels.resize(static_cast<std::size_t>(width) * height * 2);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = static_cast<std::uint8_t>((i * 7 + picture * 13 + (i / 128) * picture) & 0xFF);
    return frame;
}

const int kPictures[] = {0, 0, 0, 1, 2, 2, 3, 3, 3, 3, 4, 0, 5, 6, 7, 8, 9, 9};

std::vector<std::vector<std::uint8_t>> WriteRun(const fs::path& folder, int threads, std::uint32_t* encoded)
{
    fs::create_directories(folder);
    FrameFiles files(folder.string(), threads, PlainRgb);
    for (int picture : kPictures)
        files.Add(Frame(picture));
    files.Finish();
    EXPECT_EQ(files.Failures(), 0u);
    EXPECT_EQ(files.Written(), std::size(kPictures));
    *encoded = files.Encoded();
    std::vector<std::vector<std::uint8_t>> bytes;
    char name[32];
    for (std::size_t i = 0; i < std::size(kPictures); ++i) {
        std::snprintf(name, sizeof name, "frame-%05zu.png", i);
        bytes.push_back(ReadFileBytes((folder / name).string()));
    }
    return bytes;
}

TEST(FrameFiles, TheSameBytesWhateverTheNumberOfThreads)
{
    ScratchDir scratch;
    std::uint32_t encoded = 0;
    const auto one = WriteRun(scratch.Path() / "1", 1, &encoded);
    EXPECT_EQ(encoded, 11u) << "a frame equal to the one before is not encoded again";
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(WriteRun(scratch.Path() / std::to_string(threads), threads, &encoded), one);
        EXPECT_EQ(encoded, 11u);
    }
    for (std::size_t i = 0; i < one.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(one[i].empty());
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(one[i].data(), static_cast<int>(one[i].size()), &width, &height,
                                                &channels, 3);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(channels, 3);
        EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + width * height * 3), PlainRgb(Frame(kPictures[i])));
        stbi_image_free(pixels);
    }
    // Only the frames: no file written beside them is left over.
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < one.size(); ++i)
        expected.push_back(FrameName(static_cast<int>(i)));
    EXPECT_EQ(FolderNames(scratch.Path() / "8"), expected);
}

// A frame whose name is taken by a folder cannot be written; the others are, and it is said once.
TEST(FrameFiles, AFrameThatCannotBeWrittenIsCountedAndSaidOnce)
{
    ScratchDir scratch;
    fs::create_directories(scratch.Path() / "frame-00002.png" / "inside");
    fs::create_directories(scratch.Path() / "frame-00004.png" / "inside");
    std::vector<std::string> said;
    {
        FrameFiles files(scratch.Path().string(), 3, PlainRgb, [&](const std::string& line) { said.push_back(line); });
        for (int picture : {0, 1, 1, 2, 3, 4})
            files.Add(Frame(picture));
        files.Finish();
        EXPECT_EQ(files.Failures(), 2u);
        EXPECT_EQ(files.Written(), 4u);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("cannot write the captured frame " + scratch.File("frame-00002.png")), std::string::npos)
        << said[0];
    for (const char* name : {"frame-00000.png", "frame-00001.png", "frame-00003.png", "frame-00005.png"})
        EXPECT_FALSE(ReadFileBytes(scratch.File(name)).empty()) << name;
    EXPECT_EQ(FolderNames(scratch.Path()).size(), 6u) << "no file left beside the frames";
}

// On a full disk every frame fails; none is left cut short under its name, and no part file stays.
TEST(FrameFiles, AFullDiskLeavesNoPartialFrame)
{
    ScratchDir scratch;
    std::uint32_t failures = 0;
    std::uint32_t written = 0;
    {
        FileSizeLimit limit(3000);
        FrameFiles files(scratch.Path().string(), 2, PlainRgb);
        for (int picture = 0; picture < 6; ++picture)
            files.Add(Frame(picture, 640, 480));
        files.Add(Frame(0, 8, 8));  // small enough to fit
        files.Finish();
        failures = files.Failures();
        written = files.Written();
    }
    EXPECT_EQ(failures, 6u);
    EXPECT_EQ(written, 1u);
    EXPECT_EQ(FolderNames(scratch.Path()), std::vector<std::string>{"frame-00006.png"});
}

TEST(FramePng, RefusesAPictureWithoutSize)
{
    std::vector<std::uint8_t> png;
    std::string error;
    const std::uint8_t rgb[3] = {};
    EXPECT_FALSE(EncodeRgbPng(rgb, 0, 1, &png, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace fennic::test
