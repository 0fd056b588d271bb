// The lumivane program's --export: each container read back by ffprobe and ffmpeg holds 20 frames a
// second in step with the sound and close to the capture's frames; other screen shapes get bars and an
// undistorted picture; the music fades out; errors exit 1 and leave no file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"
#include "tests/app/demoShowCopy.h"
#include "tests/app/programRun.h"
#include "tests/app/showFiles.h"
#include "tests/app/videoFiles.h"
#include "tests/support/fileSizeLimit.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kSteps = 300;
constexpr int kMusicQuietMs = 200;  // the music opens with this much silence, then a loud tone

// The demo show's pictures, as photographs are smooth where the test pictures are made to be hard, and
// music that starts with a known silence, so that the restart can be found in the sound.
void WriteToneShow(const std::string& folder)
{
    std::string said;
    ASSERT_TRUE(CopyDemoShow(folder, &said)) << said;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate) * 20 * 2);
    for (std::size_t i = kRate * kMusicQuietMs / 1000; i < samples.size() / 2; ++i) {
        const auto value = static_cast<std::int16_t>(16000 * std::cos(2 * M_PI * 1000.0 * i / kRate));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    const WAVEFORMATEX format = PcmWaveFormat(2, kRate, 16);
    const std::string path = folder + "/bgm.wav";
    ASSERT_EQ(WaveFileSave(path.c_str(), static_cast<UINT>(samples.size() * 2), static_cast<DWORD>(samples.size() / 2),
                           &format, reinterpret_cast<const BYTE*>(samples.data())),
              0);
}

// The samples of a 16-bit stereo WAVE file made by the capture (its data chunk follows a plain header).
std::vector<std::int16_t> WaveSamples(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 7]) << 24;
        if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "data" && at + 8 + size <= bytes.size()) {
            std::vector<std::int16_t> samples(size / 2);
            std::memcpy(samples.data(), bytes.data() + at + 8, samples.size() * 2);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

class ExportProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (FfprobeProgram().empty() || FfmpegProgram().empty())
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed (they are in scripts/packages.txt)";
        WriteToneShow(m_show.Path().string());
    }

    ScratchDir m_show;
    ScratchDir m_out;
};

TEST_F(ExportProgramTest, EachContainerHoldsTheShowInStepWithItsSound)
{
    std::string output;
    const fs::path capture = m_out.Path() / "capture";
    ASSERT_EQ(RunShow("--headless --steps " + std::to_string(kSteps) + " --capture " + Quote(capture.string()) + " " +
                          Quote(m_show.Path().string()),
                      &output),
              0)
        << output;
    // The music restarts at step 30, at 1.5 s, and its tone begins 200 ms into it: exactly there.
    const long long onset = (30 * 50 + kMusicQuietMs) * kRate / 1000;
    const std::vector<std::int16_t> captured = WaveSamples((capture / "audio.wav").string());
    EXPECT_EQ(captured.size(), static_cast<std::size_t>(kSteps) * 2205 * 2);
    EXPECT_EQ(FirstLoud(captured, 0, 2000), onset);

    const struct {
        const char* name;
        const char* video;
        const char* sound;
    } cases[] = {{"show.mp4", "h264", "aac"}, {"show.mkv", "h264", "flac"}, {"show.webm", "vp9", "opus"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string video = m_out.File(c.name);
        ASSERT_EQ(RunShow("--headless --steps " + std::to_string(kSteps) + " --export " + Quote(video) + " " +
                              Quote(m_show.Path().string()),
                          &output),
                  0)
            << output;
        EXPECT_EQ(output, "lumivane: wrote " + video + " (0:15, " + output.substr(output.rfind(", ") + 2))
            << "one closing line, no progress line when stderr is no terminal";
        EXPECT_EQ(output.substr(output.size() - 5), " MB)\n");
        auto picture = ProbeStream(video, "v");
        auto sound = ProbeStream(video, "a");
        EXPECT_EQ(picture["codec_name"], c.video);
        EXPECT_EQ(picture["r_frame_rate"], "20/1");
        EXPECT_EQ(picture["width"], "640");
        EXPECT_EQ(picture["height"], "480");
        EXPECT_EQ(sound["codec_name"], c.sound);
        EXPECT_NEAR(ProbeDuration(video), kSteps * 0.05, 0.05);

        const auto frames = DecodeFrames(video, 640, 480, m_out.Path().string());
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(kSteps));
        for (int k : {0, 100, 120, 150, 190, 250, 299}) {
            int width = 0, height = 0;
            const std::vector<std::uint8_t> frame = LoadPngRgb((capture / FrameName(k)).string(), &width, &height);
            EXPECT_GE(Psnr(frames[k], frame), 35.0) << "frame " << k;
        }
        const std::vector<std::int16_t> decoded = DecodeSound(video, m_out.Path().string());
        EXPECT_NEAR(decoded.size() / 2.0 / kRate, kSteps * 0.05, 0.03);
        EXPECT_NEAR(static_cast<double>(FirstLoud(decoded, 0, 2000)), static_cast<double>(onset), kRate * 0.005);
    }
}

TEST_F(ExportProgramTest, TheSizeIsChosenAndTheLengthIsOneTurnUnlessSaid)
{
    std::string output;
    const std::string video = m_out.File("turn.mkv");
    ASSERT_EQ(RunShow("--headless --export " + Quote(video) + " --export-size 320x240 " + Quote(m_show.Path().string()),
                      &output),
              0)
        << output;
    auto picture = ProbeStream(video, "v");
    EXPECT_EQ(picture["width"], "320");
    EXPECT_EQ(picture["height"], "240");
    EXPECT_NEAR(ProbeDuration(video), 22 * 87 * 0.05, 0.05) << "the black cycle and 21 pictures";
}

TEST_F(ExportProgramTest, FailuresExitOneAndLeaveNoVideo)
{
    const std::string show = Quote(m_show.Path().string());
    struct Case {
        std::string arguments;
        const char* says;
        int code;
        std::string environment = "";
    };
    const Case cases[] = {
        {"--headless --steps 5 --export " + Quote(m_out.File("show.avi")) + " " + show, ".mp4 (H.264 + AAC)", 1},
        {"--headless --steps 5 --export " + Quote(m_out.File("none/show.mp4")) + " " + show, "none/", 1},
        {"--steps 5 --export " + Quote(m_out.File("show.mp4")) + " " + show, "--headless", 2, "FENNIC_BACKEND=sdl"},
        {"--headless --export-size 641x480 --export " + Quote(m_out.File("show.mp4")) + " " + show, "641x480", 1},
        {"--headless --export " + Quote(m_out.File("show.mp4")) + " " + Quote(m_out.File("no-show")), "bgm.wav", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        EXPECT_EQ(RunShow(c.arguments, &output, c.environment), c.code);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(output.rfind("lumivane: ", 0), 0u) << output;
        EXPECT_TRUE(fs::is_empty(m_out.Path())) << "no video and no part of one";
    }
}

// A disk that fills up in the middle fails the run and leaves the video that was there before.
TEST_F(ExportProgramTest, AFullDiskFailsTheRunAndKeepsTheEarlierVideo)
{
    const std::string video = m_out.File("show.mp4");
    WriteFileBytes(video, {1, 2, 3});
    std::string output;
    int code = 0;
    {
        FileSizeLimit limit(200 * 1024);  // children inherit it
        code = RunShow("--headless --steps 300 --export " + Quote(video) + " " + Quote(m_show.Path().string()), &output);
    }
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("lumivane: cannot write \"" + video + "\""), std::string::npos) << output;
    EXPECT_EQ(ReadFileBytes(video), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FolderNames(m_out.Path()), std::vector<std::string>{"show.mp4"}) << "no part of the new one";
}

// The video libraries are loaded for an export only: a show or a capture starts without them. A headless
// run never loads SDL (nor the sound and window libraries under it).
TEST_F(ExportProgramTest, OnlyAnExportLoadsTheVideoLibraries)
{
    const std::string show = Quote(m_show.Path().string());
    const struct {
        std::string arguments;
        bool loads;
    } cases[] = {
        {"--headless --quiet --steps 2 " + show, false},
        {"--headless --quiet --steps 2 --capture " + Quote(m_out.File("capture")) + " " + show, false},
        {"--headless --quiet --steps 2 --export " + Quote(m_out.File("show.mkv")) + " " + show, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string output;
        ASSERT_EQ(RunShow(c.arguments, &output, "LD_DEBUG=files"), 0) << output;
        for (const char* library : {"libavcodec.so", "libavformat.so", "libswscale.so", "libx264.so", "libvpx.so"})
            EXPECT_EQ(output.find(library) != std::string::npos, c.loads) << library;
        EXPECT_EQ(output.find("libSDL2"), std::string::npos) << "SDL loaded headless";
    }
}

// The RGB of pixel (x, y) of a frame of `width` pixels a row.
const std::uint8_t* PixelOf(const std::vector<std::uint8_t>& frame, int width, int x, int y)
{
    return frame.data() + 3 * (static_cast<std::size_t>(y) * width + x);
}

// Other screen shapes: the picture as large as fits, its shape kept, centred between bars of the
// background's colour; sharp where the size is a whole multiple.
TEST_F(ExportProgramTest, AnyScreenShapeGetsBarsAndAnUndistortedPicture)
{
    const fs::path capture = m_out.Path() / "capture";
    constexpr int kStep = 130;  // a picture is shown
    std::string output;
    ASSERT_EQ(RunShow("--headless --quiet --steps " + std::to_string(kStep + 1) + " --capture " +
                          Quote(capture.string()) + " " + Quote(m_show.Path().string()),
                      &output),
              0)
        << output;
    int width = 0, height = 0;
    const std::vector<std::uint8_t> shown = LoadPngRgb((capture / FrameName(kStep)).string(), &width, &height);
    ASSERT_EQ(width, 640);
    const struct {
        const char* size;
        const char* background;
        int videoWidth, videoHeight;
        int x, y, w, h;  // where the picture must be
        // Left out under a sanitizer (large) or under the thread sanitizer (threadChecked false), where
        // encoding its frames takes minutes: the threads meet in the same way at every size.
        bool large, threadChecked;
    } cases[] = {
        {"1920x1080", "000000", 1920, 1080, 240, 0, 1440, 1080, true, false},
        {"1080x1920", "204060", 1080, 1920, 0, 554, 1080, 810, false, true},
        {"3840x2160", "000000", 3840, 2160, 480, 0, 2880, 2160, true, false},
        {"2560x1440", "ffffff", 2560, 1440, 320, 0, 1920, 1440, false, false},  // three times, sharp
    };
#ifdef FENNIC_UNDER_SANITIZER
    constexpr bool kSanitized = true;
#else
    constexpr bool kSanitized = false;
#endif
#ifdef __SANITIZE_THREAD__
    constexpr bool kThreadChecked = true;
#else
    constexpr bool kThreadChecked = false;
#endif
    for (const auto& c : cases) {
        if ((kSanitized && c.large) || (kThreadChecked && !c.threadChecked))
            continue;
        SCOPED_TRACE(c.size);
        const std::string video = m_out.File(std::string("shape-") + c.size + ".mkv");
        ASSERT_EQ(RunShow("--headless --quiet --steps " + std::to_string(kStep + 1) + " --export " + Quote(video) +
                              " --export-size " + c.size + " --export-background " + c.background + " " +
                              Quote(m_show.Path().string()),
                          &output),
                  0)
            << output;
        std::size_t frames = 0;
        const std::vector<std::uint8_t> frame =
            DecodeFrame(video, c.videoWidth, c.videoHeight, kStep, m_out.Path().string(), &frames);
        ASSERT_EQ(frames, static_cast<std::size_t>(kStep + 1));
        // The bars: every pixel outside the picture close to the background's colour. The encoder's
        // 16 x 16 blocks that hold an edge of the picture also hold some of its ringing, whose size
        // depends on how many threads the encoder ran; they are left out.
        const unsigned colour = static_cast<unsigned>(std::stoul(c.background, nullptr, 16));
        const int background[3] = {int(colour >> 16), int(colour >> 8 & 0xFF), int(colour & 0xFF)};
        const int left = c.x / 16 * 16, right = (c.x + c.w + 15) / 16 * 16;
        const int top = c.y / 16 * 16, bottom = (c.y + c.h + 15) / 16 * 16;
        int worst = 0;
        for (int y = 0; y < c.videoHeight; y += 3)
            for (int x = 0; x < c.videoWidth; x += 3) {
                if (x >= left && x < right && y >= top && y < bottom)
                    continue;
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(PixelOf(frame, c.videoWidth, x, y)[k] - background[k]));
            }
        // (A colour goes through the encoder's 8-bit limited range and back: a few steps off.)
        EXPECT_LE(worst, 6) << "the bars are the background";
        // The picture: the shown frame scaled to the box by the same factor both ways (nearest pixel),
        // close to what the video holds there; a stretched or shifted picture is far from it.
        std::vector<std::uint8_t> expected, found;
        for (int y = 2; y < c.h - 2; ++y)
            for (int x = 2; x < c.w - 2; ++x) {
                const std::uint8_t* want = PixelOf(shown, 640, x * 640 / c.w, y * 480 / c.h);
                const std::uint8_t* got = PixelOf(frame, c.videoWidth, c.x + x, c.y + y);
                expected.insert(expected.end(), want, want + 3);
                found.insert(found.end(), got, got + 3);
            }
        EXPECT_GE(Psnr(found, expected), c.w % 640 == 0 ? 35.0 : 25.0);
    }
}

// The music fades out over the video's last seconds, down to silence at its last frame; 0 keeps it.
TEST_F(ExportProgramTest, TheMusicFadesOutOverTheLastSeconds)
{
    constexpr int kFadeSteps = 200;  // 10 s
    const auto level = [](const std::vector<std::int16_t>& samples, double from, double to) {
        double sum = 0;
        const auto first = static_cast<std::size_t>(from * kRate), last = static_cast<std::size_t>(to * kRate);
        for (std::size_t i = first; i < last && 2 * i < samples.size(); ++i)
            sum += double(samples[2 * i]) * samples[2 * i];
        return std::sqrt(sum / double(last - first));
    };
    // The show's own mix, unfaded, is the measure of each window.
    const auto exportSound = [&](const std::string& fade) {
        const std::string video = m_out.File("fade.mkv");  // FLAC keeps the level exactly
        std::string output;
        EXPECT_EQ(RunShow("--headless --quiet --steps " + std::to_string(kFadeSteps) + " " + fade + " --export " +
                              Quote(video) + " " + Quote(m_show.Path().string()),
                          &output),
                  0)
            << output;
        std::vector<std::int16_t> sound = DecodeSound(video, m_out.Path().string());
        fs::remove(video);
        return sound;
    };
    const std::vector<std::int16_t> unfaded = exportSound("--export-fade 0");
    ASSERT_NEAR(unfaded.size() / 2.0 / kRate, 10.0, 0.03);
    const double windows[][2] = {{7.45, 7.55}, {8.95, 9.05}, {9.98, 10.0}};
    for (const auto& window : windows)
        ASSERT_GT(level(unfaded, window[0], window[1]), 1000) << "the tone plays at " << window[0] << " s";
    const struct {
        const char* fade;
        double shares[3];  // of the unfaded level in each window
    } cases[] = {{"", {1.0, 0.5, 0.0}}, {"--export-fade 4", {0.625, 0.25, 0.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fade);
        const std::vector<std::int16_t> sound = exportSound(c.fade);
        ASSERT_EQ(sound.size(), unfaded.size());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(level(sound, windows[k][0], windows[k][1]) / level(unfaded, windows[k][0], windows[k][1]),
                        c.shares[k], 0.03)
                << "at " << windows[k][0] << " s";
    }
}

}  // namespace
}  // namespace fennic::test
