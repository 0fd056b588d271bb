// lumivane-orbit, the 3D example: its options and exit codes, and the mix it writes: the sound heard going round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/signalMeasures.h"
#include "tests/support/smallDisk.h"
#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

namespace {

using fennic::test::ReadFileBytes;
using fennic::test::RunTool;
using fennic::test::ScratchDir;
using fennic::test::WriteFileBytes;

constexpr double kTone = 1000;

// A second of a 1 kHz tone, 16-bit mono at 22050 Hz.
std::string ToneFile(const ScratchDir& dir)
{
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 22050; ++i)
        samples.push_back(static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * kTone * i / 22050))));
    const WAVEFORMATEX format = PcmWaveFormat(1, 22050, 16);
    const std::string path = dir.File("tone.wav");
    EXPECT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(samples.size() * 2), static_cast<DWORD>(samples.size()),
                              &format, reinterpret_cast<const BYTE*>(samples.data())));
    return path;
}

struct Mix {
    WAVEFORMATEX format{};
    std::vector<std::int16_t> samples;
};

Mix LoadMix(const std::string& path)
{
    Mix mix;
    UINT size = 0;
    DWORD frames = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    if (WaveFileLoad(path.c_str(), &size, &frames, &format, &data) != 0)
        return mix;
    mix.format = *format;
    mix.samples.resize(size / 2);
    std::memcpy(mix.samples.data(), data, size);
    GlobalFree(format);
    GlobalFree(data);
    return mix;
}

// Root-mean-square of one side, and the frequency of both together, over [from, to) seconds.
struct Stretch {
    double left = 0, right = 0, frequency = 0;
};

Stretch Measure(const Mix& mix, double from, double to)
{
    const std::size_t first = static_cast<std::size_t>(from * 44100), last = static_cast<std::size_t>(to * 44100);
    Stretch s;
    for (std::size_t i = first; i < last; ++i) {
        const double l = mix.samples[2 * i], r = mix.samples[2 * i + 1];
        s.left += l * l;
        s.right += r * r;
    }
    s.left = std::sqrt(s.left / static_cast<double>(last - first));
    s.right = std::sqrt(s.right / static_cast<double>(last - first));
    s.frequency = fennic::test::CrossingFrequency(last - first, 44100, [&](std::size_t i) {
        return mix.samples[2 * (first + i)] + mix.samples[2 * (first + i) + 1];
    });
    return s;
}

TEST(Orbit, AnswersHelpAndVersionAndRefusesBadOptionsWithTwo)
{
    ScratchDir dir;
    const std::string wave = ToneFile(dir);
    const std::string program = LUMIVANE_ORBIT_PROGRAM;
    auto help = RunTool({program, "--help"});
    EXPECT_EQ(0, help.exitCode);
    EXPECT_NE(std::string::npos, help.output.find("Usage: lumivane-orbit [WAVE] [--seconds N] [--out FILE.wav]"));
    auto version = RunTool({program, "--version"});
    EXPECT_EQ(0, version.exitCode);
    EXPECT_EQ(0u, version.output.rfind("lumivane-orbit ", 0));

    const std::string out = dir.File("out.wav");
    const std::vector<std::vector<std::string>> refused = {
        {"--frobnicate", wave},
        {wave, "--seconds"},
        {wave, "--seconds", "0"},
        {wave, "--seconds", "-3"},
        {wave, "--seconds", "ten"},
        {wave, "--seconds", "4s"},
        {wave, "--seconds=99999"},
        {wave, "--out"},
        {wave, "--out="},
        {wave, wave, "--out", out},
    };
    for (const auto& arguments : refused) {
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        auto run = RunTool(argv);
        SCOPED_TRACE(run.output);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_NE(std::string::npos, run.output.find("lumivane-orbit: "));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(Orbit, TheMixGoesRoundTheListenerNearAndFarWithTheDopplerShift)
{
    ScratchDir dir;
    const std::string out = dir.File("orbit.wav");
    auto run = RunTool({LUMIVANE_ORBIT_PROGRAM, ToneFile(dir), "--seconds", "4", "--out", out});
    ASSERT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("wrote " + out));
    const Mix mix = LoadMix(out);
    ASSERT_EQ(2, mix.format.nChannels);
    ASSERT_EQ(44100u, mix.format.nSamplesPerSec);
    ASSERT_EQ(16, mix.format.wBitsPerSample);
    EXPECT_NEAR(4.0, mix.samples.size() / 2 / 44100.0, 0.02);

    // It starts close on the right, is farthest on the left half-way, and comes back on the right.
    const Stretch start = Measure(mix, 0.0, 0.1), far = Measure(mix, 1.9, 2.1), end = Measure(mix, 3.85, 3.95);
    EXPECT_GT(start.right, 3 * start.left);
    EXPECT_GT(far.left, 10 * far.right);
    EXPECT_GT(end.right, 1.5 * end.left);
    EXPECT_GT(start.right, 1.5 * far.left) << "nearer is louder";
    // Going away in the first half it sounds lower, coming back in the second half higher.
    const Stretch away = Measure(mix, 0.8, 1.2), back = Measure(mix, 2.8, 3.2);
    EXPECT_LT(away.frequency, kTone * 0.95);
    EXPECT_GT(back.frequency, kTone * 1.05);

    // The same input gives the same file.
    const std::string again = dir.File("again.wav");
    ASSERT_EQ(0, RunTool({LUMIVANE_ORBIT_PROGRAM, ToneFile(dir), "--seconds=4", "--out=" + again}).exitCode);
    EXPECT_EQ(ReadFileBytes(out), ReadFileBytes(again));
}

// Without a WAVE it makes a tone of its own (in the temporary folder, taken away at once): played, here
// on the headless backend, or written.
TEST(Orbit, WithoutAWaveItGoesRoundWithAToneOfItsOwn)
{
    ScratchDir dir;
    const std::string temporary = "TMPDIR=" + dir.Path().string();
    auto played = RunTool({"/usr/bin/env", temporary, LUMIVANE_ORBIT_PROGRAM, "--seconds", "2"});
    EXPECT_EQ(0, played.exitCode) << played.output;
    EXPECT_EQ("lumivane-orbit: played a tone once round headless (2.0 s mixed)\n", played.output);

    const std::string out = dir.File("tone-orbit.wav");
    auto written = RunTool({"/usr/bin/env", temporary, LUMIVANE_ORBIT_PROGRAM, "--seconds", "2", "--out", out});
    ASSERT_EQ(0, written.exitCode) << written.output;
    const Mix mix = LoadMix(out);
    EXPECT_NEAR(2.0, mix.samples.size() / 2 / 44100.0, 0.02);
    const Stretch start = Measure(mix, 0.0, 0.1), far = Measure(mix, 0.95, 1.05);
    EXPECT_GT(start.right, 3 * start.left);
    EXPECT_GT(far.left, 10 * far.right);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(out, entry.path().string()) << "left behind";
}

TEST(Orbit, AFailedRunExitsWithOneAndLeavesTheTargetAsItWas)
{
    ScratchDir dir;
    const std::string out = dir.File("orbit.wav");
    WriteFileBytes(out, {'o', 'l', 'd'});
    const std::string notWave = dir.File("notes.txt");
    WriteFileBytes(notWave, {'h', 'e', 'l', 'l', 'o'});
    const std::string oneSample = dir.File("one.wav");
    const WAVEFORMATEX format = PcmWaveFormat(1, 22050, 8);
    const BYTE sample[1] = {200};
    ASSERT_EQ(0, WaveFileSave(oneSample.c_str(), 1, 1, &format, sample));
    struct Case {
        std::string wave, out, said;
    } cases[] = {
        {dir.File("missing.wav"), out, "cannot play \"" + dir.File("missing.wav") + "\": it does not exist"},
        {notWave, out, "cannot play \"" + notWave + "\": it is not a RIFF WAVE file"},
        {oneSample, out, "cannot play \"" + oneSample + "\": it holds too few samples (1 byte;"},
        {ToneFile(dir), dir.File("no-such-folder/orbit.wav"),
         "cannot write \"" + dir.File("no-such-folder/orbit.wav") + "\": its folder does not exist"},
    };
    for (const Case& c : cases) {
        auto run = RunTool({LUMIVANE_ORBIT_PROGRAM, c.wave, "--seconds", "1", "--out", c.out});
        SCOPED_TRACE(run.output);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_NE(std::string::npos, run.output.find("lumivane-orbit: " + c.said));
    }
    EXPECT_EQ((std::vector<std::uint8_t>{'o', 'l', 'd'}), ReadFileBytes(out));
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(std::string::npos, entry.path().string().find(".tmp")) << entry.path();
}

TEST(Orbit, AFullDiskIsNamedAsSuch)
{
    fennic::test::SmallDisk disk("64k");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    ScratchDir dir;
    const std::string out = disk.File("orbit.wav");
    auto run = RunTool({LUMIVANE_ORBIT_PROGRAM, ToneFile(dir), "--seconds", "2", "--out", out});
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("lumivane-orbit: cannot write \"" + out + "\": the disk is full"))
        << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
}

}  // namespace
