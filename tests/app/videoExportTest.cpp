// The video encoder: each container with both streams at 20 frames a second, in step with the sound,
// close to the frames given; clear errors and nothing left under the name when it fails.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/videoExport.h"
#include "tests/app/videoFiles.h"
#include "tests/support/testFiles.h"
#include "tests/support/fileSizeLimit.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// A picture like the show's: smooth areas, sharp edges, and a block that moves with the frame.
std::vector<std::uint8_t> Picture(int frame)
{
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * 640 + x)];
            const bool block = x >= 8 * frame && x < 8 * frame + 96 && y >= 100 && y < 200;
            p[0] = block ? 240 : static_cast<std::uint8_t>(x * 255 / 639);
            p[1] = block ? 32 : static_cast<std::uint8_t>(y * 255 / 479);
            p[2] = static_cast<std::uint8_t>(((x / 40) + (y / 40)) % 2 ? 200 : 40);
        }
    return rgb;
}

// Quiet for `loudAt` frames, then a loud tone.
std::vector<std::int16_t> Sound(long long frames, long long loudAt)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * 2);
    for (long long i = loudAt; i < frames; ++i) {
        const auto value = static_cast<std::int16_t>(20000 * std::sin(2 * M_PI * 440.0 * i / kRate));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    return samples;
}

bool OnlyFileIs(const fs::path& folder, const std::string& name)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names == std::vector<std::string>{name} || (name.empty() && names.empty());
}

#define SKIP_WITHOUT_FFMPEG()                                                                                  \
    if (FfprobeProgram().empty() || FfmpegProgram().empty())                                                   \
    GTEST_SKIP() << "ffmpeg and ffprobe are not installed (they are in scripts/packages.txt)"

struct ContainerCase {
    const char* name;
    const char* video;
    const char* sound;
    int width;
    int height;
};

TEST(VideoExport, EachContainerHoldsBothStreamsInStepAndCloseToTheFrames)
{
    SKIP_WITHOUT_FFMPEG();
    const ContainerCase cases[] = {
        {"show.mp4", "h264", "aac", 640, 480},
        {"show.mkv", "h264", "flac", 640, 480},
        {"show.webm", "vp9", "opus", 640, 480},
        {"big.MP4", "h264", "aac", 1280, 960},
        {"small.mkv", "h264", "flac", 320, 240},
    };
    constexpr int kFrames = 40;
    constexpr long long kLoudAt = 30 * kRate / 20;  // where frame 30 starts
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string path = scratch.File(c.name);
        VideoSettings settings;
        settings.path = path;
        settings.width = c.width;
        settings.height = c.height;
        VideoExport video;
        std::string error;
        ASSERT_TRUE(video.Open(settings, &error)) << error;
        const std::vector<std::int16_t> sound = Sound(kFrames * kRate / 20, kLoudAt);
        // The sound comes in pieces that do not match the frames, as a mixer hands it over.
        std::size_t given = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            ASSERT_TRUE(video.AddFrame(Picture(frame).data(), &error)) << error;
            const std::size_t due = std::min(sound.size() / 2, static_cast<std::size_t>(frame + 1) * 2205 + 7);
            ASSERT_TRUE(video.AddSound(sound.data() + 2 * given, due - given, &error)) << error;
            given = due;
        }
        ASSERT_TRUE(video.AddSound(sound.data() + 2 * given, sound.size() / 2 - given, &error)) << error;
        EXPECT_FALSE(fs::exists(path)) << "nothing under the name before it is finished";
        ASSERT_TRUE(video.Finish(&error)) << error;
        EXPECT_TRUE(OnlyFileIs(scratch.Path(), c.name));

        auto picture = ProbeStream(path, "v");
        auto audio = ProbeStream(path, "a");
        EXPECT_EQ(picture["codec_name"], c.video);
        EXPECT_EQ(picture["r_frame_rate"], "20/1");
        EXPECT_EQ(picture["width"], std::to_string(c.width));
        EXPECT_EQ(picture["height"], std::to_string(c.height));
        EXPECT_EQ(audio["codec_name"], c.sound);
        EXPECT_EQ(audio["channels"], "2");
        EXPECT_NEAR(ProbeDuration(path), kFrames * 0.05, 0.05);

        const auto frames = DecodeFrames(path, c.width, c.height, scratch.Path().string());
        EXPECT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
        if (c.width == 640 && frames.size() > 12) {
            EXPECT_GE(Psnr(frames[12], Picture(12)), 35.0);
        } else if (c.width == 1280 && frames.size() > 12) {
            // Twice the size both ways: each pixel becomes a 2 x 2 block, no blur between them.
            std::vector<std::uint8_t> big(1280 * 960 * 3);
            const std::vector<std::uint8_t> small = Picture(12);
            for (int y = 0; y < 960; ++y)
                for (int x = 0; x < 1280; ++x)
                    for (int k = 0; k < 3; ++k)
                        big[3 * (static_cast<std::size_t>(y) * 1280 + x) + k] = small[3 * ((y / 2) * 640 + x / 2) + k];
            EXPECT_GE(Psnr(frames[12], big), 35.0);
        }
        const std::vector<std::int16_t> decoded = DecodeSound(path, scratch.Path().string());
        EXPECT_NEAR(decoded.size() / 2.0 / kRate, kFrames * 0.05, 0.03);
        EXPECT_NEAR(FirstLoud(decoded, 0, 8000) / double(kRate), kLoudAt / double(kRate), 0.005);
    }
}

TEST(VideoExport, BadNamesAndSizesAreRefusedBeforeAnythingIsMade)
{
    ScratchDir scratch;
    struct Case {
        std::string name;
        int width;
        int height;
        const char* says;
    };
    const Case cases[] = {
        {"show.avi", 640, 480, ".mp4 (H.264 + AAC), .mkv (H.264 + FLAC) or .webm (VP9 + Opus)"},
        {"mp4", 640, 480, "must end in .mp4"},
        {"show.mp4", 641, 480, "even numbers"},
        {"show.webm", 8, 8, "even numbers"},
        {"show.mkv", 640, 0, "even numbers"},
        {"no-such-folder/show.mp4", 640, 480, "no-such-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VideoSettings settings;
        settings.path = scratch.File(c.name);
        settings.width = c.width;
        settings.height = c.height;
        VideoExport video;
        std::string error;
        EXPECT_FALSE(video.Open(settings, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_TRUE(OnlyFileIs(scratch.Path(), ""));
    }
    std::string error;
    VideoExport idle;
    EXPECT_FALSE(idle.Finish(&error));
    EXPECT_FALSE(idle.AddFrame(Picture(0).data(), &error));
}

// A disk that fills up fails the export, says so, and leaves neither the video nor a part of it.
TEST(VideoExport, AFullDiskLeavesNothingUnderTheName)
{
    for (const char* name : {"full.mp4", "full.mkv", "full.webm"}) {
        SCOPED_TRACE(name);
        ScratchDir scratch;
        const std::string path = scratch.File(name);
        WriteFileBytes(path, {1, 2, 3});  // an earlier video of that name stays as it was
        VideoSettings settings;
        settings.path = path;
        VideoExport video;
        std::string error;
        bool ok = true;
        {
            FileSizeLimit limit(20000);
            ok = video.Open(settings, &error);
            const std::vector<std::int16_t> sound = Sound(2205, 0);
            for (int frame = 0; ok && frame < 60; ++frame)
                ok = video.AddFrame(Picture(frame).data(), &error) && video.AddSound(sound.data(), 2205, &error);
            if (ok)
                ok = video.Finish(&error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find("cannot write \"" + path + "\""), std::string::npos) << error;
        EXPECT_TRUE(OnlyFileIs(scratch.Path(), name));
        EXPECT_EQ(ReadFileBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

// A frame handed in may end where the memory ends: nothing past its last pixel is read.
TEST(VideoExport, NothingPastTheFrameIsRead)
{
    ScratchDir scratch;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 640 * 480 * 3;
    const std::size_t pages = (bytes + page - 1) / page;
    void* memory = ::mmap(nullptr, (pages + 1) * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    std::uint8_t* end = static_cast<std::uint8_t*>(memory) + pages * page;
    ASSERT_EQ(::mprotect(end, page, PROT_NONE), 0);  // a read past the frame stops the test
    std::uint8_t* frame = end - bytes;
    for (const char* name : {"edge.mp4", "edge.webm", "edge-big.mkv"}) {
        SCOPED_TRACE(name);
        VideoSettings settings;
        settings.path = scratch.File(name);
        if (std::strstr(name, "big")) {
            settings.width = 1280;
            settings.height = 960;
        }
        VideoExport video;
        std::string error;
        ASSERT_TRUE(video.Open(settings, &error)) << error;
        for (int i = 0; i < 3; ++i) {
            const std::vector<std::uint8_t> picture = Picture(i);
            std::memcpy(frame, picture.data(), bytes);
            ASSERT_TRUE(video.AddFrame(frame, &error)) << error;
        }
        EXPECT_TRUE(video.Finish(&error)) << error;
    }
    ::munmap(memory, (pages + 1) * page);
}

}  // namespace
}  // namespace fennic::test
