// The export's streams encoded in segments at once: they join into one stream with every frame at its
// time, a key frame where each segment begins and the sound unbroken across the joins, and the same
// whatever the number of threads the encoders share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/videoExport.h"
#include "tests/app/videoFiles.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

constexpr int kRate = 44100;
constexpr int kWidth = 160;  // small frames: the segments, not the pictures, are under test
constexpr int kHeight = 120;

// Smooth shading, squares, and a block that moves a little each frame and wraps.
std::vector<std::uint8_t> Frame(int frame)
{
    std::vector<std::uint8_t> rgb(kWidth * kHeight * 3);
    const int left = (3 * frame) % kWidth;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * kWidth + x)];
            const bool block = ((x - left + kWidth) % kWidth) < 24 && y >= 30 && y < 70;
            p[0] = block ? 240 : static_cast<std::uint8_t>(x * 255 / (kWidth - 1));
            p[1] = block ? 32 : static_cast<std::uint8_t>(y * 255 / (kHeight - 1));
            p[2] = static_cast<std::uint8_t>(((x / 20) + (y / 20)) % 2 ? 200 : 40);
        }
    return rgb;
}

// A tone that glides, so that a lost, doubled or shifted piece of sound shows at once.
std::int16_t Tone(long long i)
{
    const double t = static_cast<double>(i) / kRate;
    return static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * (330.0 * t + 4.0 * t * t)));
}

struct Packet {
    double time;
    bool key;
};

std::vector<Packet> VideoPackets(const std::string& path)
{
    std::string output;
    RunProgram({FfprobeProgram(), "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pts_time,flags",
                "-of", "csv=p=0", path},
               &output);
    std::vector<Packet> packets;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos)
            packets.push_back({std::strtod(line.c_str(), nullptr), line.find('K', comma) != std::string::npos});
    }
    return packets;
}

// Each video packet's time, size and checksum: the stream's bytes, whatever the container's own.
std::string VideoPacketSums(const std::string& path)
{
    std::string output;
    RunProgram({FfmpegProgram(), "-v", "error", "-i", path, "-map", "0:v:0", "-c", "copy", "-f", "framemd5", "-"},
               &output);
    return output;
}

// Writes frames frames and their sound with the encoders sharing `threads` cores.
void Export(const std::string& path, int frames, int threads)
{
    VideoSettings settings;
    settings.path = path;
    settings.sourceWidth = settings.width = kWidth;
    settings.sourceHeight = settings.height = kHeight;
    settings.threads = threads;
    VideoExport video;
    std::string error;
    ASSERT_TRUE(video.Open(settings, &error)) << error;
    std::vector<std::int16_t> sound(2 * 2205);
    for (int frame = 0; frame < frames; ++frame) {
        ASSERT_TRUE(video.AddFrame(Frame(frame).data(), &error)) << error;
        for (int i = 0; i < 2205; ++i)
            sound[2 * i] = sound[2 * i + 1] = Tone(frame * 2205LL + i);
        ASSERT_TRUE(video.AddSound(sound.data(), 2205, &error)) << error;
    }
    ASSERT_TRUE(video.Finish(&error)) << error;
}

TEST(VideoExportSegments, TheVideoJoinsWithAKeyFrameWhereEachSegmentBegins)
{
    if (FfprobeProgram().empty() || FfmpegProgram().empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed (they are in scripts/packages.txt)";
    // Two encoders at once and six; H.264 takes two threads each.
    const struct {
        const char* name;
        int few;
        int many;
    } cases[] = {{".webm", 2, 9}, {".mkv", 4, 12}};
    constexpr int kFrames = 250;  // segments of 100 frames: two joins and a short last one
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const std::string few = scratch.File(std::string("few") + c.name);
        const std::string many = scratch.File(std::string("many") + c.name);
        Export(few, kFrames, c.few);
        Export(many, kFrames, c.many);
        const std::string sums = VideoPacketSums(many);
        EXPECT_NE(sums.find("\n0, "), std::string::npos) << sums;
        EXPECT_EQ(VideoPacketSums(few), sums) << "the same video whatever the threads";

        // In the order they are shown (H.264 sends some frames ahead of those they follow).
        std::vector<Packet> packets = VideoPackets(many);
        ASSERT_EQ(packets.size(), static_cast<std::size_t>(kFrames));
        std::sort(packets.begin(), packets.end(), [](const Packet& a, const Packet& b) { return a.time < b.time; });
        for (int k = 0; k < kFrames; ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(packets[k].time - packets[0].time, k * 0.05, 0.0011);
            EXPECT_EQ(packets[k].key, k % 100 == 0);
        }
        const auto frames = DecodeFrames(many, kWidth, kHeight, scratch.Path().string());
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
        for (int k : {0, 1, 99, 100, 101, 199, 200, 249})
            EXPECT_GE(Psnr(frames[k], Frame(k)), 30.0) << "frame " << k;
        EXPECT_NEAR(DecodeSound(many, scratch.Path().string()).size() / 2.0 / kRate, kFrames * 0.05, 0.03);
    }
}

TEST(VideoExportSegments, TheSoundIsUnbrokenAcrossTheJoins)
{
    if (FfprobeProgram().empty() || FfmpegProgram().empty())
        GTEST_SKIP() << "ffmpeg and ffprobe are not installed (they are in scripts/packages.txt)";
    ScratchDir scratch;
    constexpr int kFrames = 500;  // 25 s: AAC in segments of some 10 s, two joins
    const std::string one = scratch.File("one.mp4"), many = scratch.File("many.mp4");
    Export(one, kFrames, 1);
    Export(many, kFrames, 8);
    const std::vector<std::int16_t> sound = DecodeSound(many, scratch.Path().string());
    EXPECT_EQ(sound, DecodeSound(one, scratch.Path().string())) << "the same sound whatever the threads";
    ASSERT_NEAR(sound.size() / 2.0 / kRate, kFrames * 0.05, 0.03);
    // Window by window, the decoded sound follows the tone: a piece lost or doubled at a join would
    // put the tone out of phase from there on.
    constexpr long long kWindow = 1024;
    double worst = 1e9;
    long long worstAt = 0;
    // The first and the last windows hold the encoder's start and end, where the tone starts and stops.
    for (long long at = kWindow; (at + 3 * kWindow) * 2 <= static_cast<long long>(sound.size()); at += kWindow) {
        double signal = 0, noise = 0;
        for (long long i = at; i < at + kWindow; ++i) {
            const double tone = Tone(i), error = sound[2 * i] - tone;
            signal += tone * tone;
            noise += error * error;
        }
        const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
        if (snr < worst) {
            worst = snr;
            worstAt = at;
        }
    }
    EXPECT_GE(worst, 30.0) << "at " << worstAt / double(kRate) << " s";
}

}  // namespace
}  // namespace fennic::test
