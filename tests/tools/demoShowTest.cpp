// The demo-show maker writes 21 pictures and music that the show's own readers take, the same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

namespace {

using fennic::test::ReadFileBytes;
using fennic::test::RunTool;
using fennic::test::ScratchDir;

std::string PictureName(int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "s%02d.pcx", number);
    return name;
}

void MakeShow(const ScratchDir& dir)
{
    auto run = RunTool({LUMIVANE_DEMO_PROGRAM, "--out", dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
}

int Word(const std::vector<std::uint8_t>& bytes, std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); }

TEST(DemoShowMaker, PicturesOfBothKindsDecodeIntoDistinctShowPages)
{
    ScratchDir show;
    MakeShow(show);
    FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);

    int onePlane = 0, threePlanes = 0;
    std::set<std::vector<std::uint8_t>> seen;
    for (int number = 0; number < 21; ++number) {
        SCOPED_TRACE(PictureName(number));
        const std::string path = show.File(PictureName(number));
        std::vector<std::uint8_t> file = ReadFileBytes(path);
        ASSERT_GT(file.size(), 128u);
        // What the show's decoder asks of a header: version 5 or later, 8 bits a plane, 640 x 480.
        EXPECT_GE(file[1], 5);
        EXPECT_EQ(file[3], 8);
        EXPECT_EQ(Word(file, 8) - Word(file, 4) + 1, 640);
        EXPECT_EQ(Word(file, 10) - Word(file, 6) + 1, 480);
        EXPECT_EQ(Word(file, 66), 640);
        ASSERT_TRUE(file[65] == 1 || file[65] == 3) << int(file[65]);
        (file[65] == 1 ? onePlane : threePlanes) += 1;

        FxPage page;
        ASSERT_TRUE(page.Create(640, 480, 16));
        BYTE* bits = page.Lock();
        std::fill(bits, bits + 640 * 480 * 2, 0xA5);  // nothing of this may survive the decode
        page.Unlock();
        FxPcxDecoder decoder;
        ASSERT_EQ(decoder.DecodeFile(&page, path.c_str(), nullptr), 1);

        bits = page.Lock();
        const WORD* pixels = reinterpret_cast<const WORD*>(bits);
        std::vector<std::uint8_t> copy(bits, bits + 640 * 480 * 2);
        std::vector<bool> used(65536, false);
        std::size_t colours = 0;
        int untouched = 0, numberStrokes = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                WORD p = pixels[y * 640 + x];
                colours += used[p] ? 0 : 1;
                used[p] = true;
                untouched += p == 0xA5A5 ? 1 : 0;
                // The number is drawn large in cream at the bottom right.
                DWORD rgb = FxSplitTable[p];
                bool cream = ((rgb >> 16) & 0xFF) > 235 && ((rgb >> 8) & 0xFF) > 220 && (rgb & 0xFF) > 190;
                numberStrokes += (cream && x >= 400 && y >= 280) ? 1 : 0;
            }
        page.Unlock();
        EXPECT_LT(untouched, 200) << "the picture does not cover the page";
        EXPECT_GT(colours, 64u) << "a flat picture";
        EXPECT_GT(numberStrokes, 3000) << "no large number drawn";
        EXPECT_TRUE(seen.insert(copy).second) << "the same picture as an earlier one";
    }
    EXPECT_GT(onePlane, 0);
    EXPECT_GT(threePlanes, 0);
}

TEST(DemoShowMaker, MusicIsAMinuteOfLoudStereoThatNeverClips)
{
    ScratchDir show;
    MakeShow(show);
    const std::size_t liveBefore = fennic::global_memory::LiveBlocks();
    UINT size = 0;
    DWORD samplesArgument = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(show.File("bgm.wav").c_str(), &size, &samplesArgument, &format, &data), 0);
    ASSERT_NE(format, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(format->nBlockAlign, 4);
    EXPECT_EQ(format->nAvgBytesPerSec, 44100u * 4);

    const std::size_t frames = size / 4;
    EXPECT_GE(frames, 60u * 44100u);
    const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(data);
    int peak = 0;
    double sideEnergy = 0.0;
    for (std::size_t i = 0; i < frames * 2; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    for (std::size_t i = 0; i < frames; ++i) {
        double side = (samples[2 * i] - samples[2 * i + 1]) / 32768.0;
        sideEnergy += side * side;
    }
    // Normalised to about -1 dBFS: loud, and never at full scale.
    EXPECT_LT(peak, 32000);
    EXPECT_GT(peak, 27000);
    // Not a mono signal copied twice.
    EXPECT_GT(sideEnergy / static_cast<double>(frames), 1e-5);

    // Every stretch of ten seconds between the soft start and the ending carries sound.
    for (std::size_t start = 2 * 44100; start + 10 * 44100 <= frames - 4 * 44100; start += 10 * 44100) {
        double energy = 0.0;
        for (std::size_t i = start * 2; i < (start + 10 * 44100) * 2; ++i)
            energy += (samples[i] / 32768.0) * (samples[i] / 32768.0);
        double rmsDb = 10.0 * std::log10(energy / (20.0 * 44100.0) + 1e-20);
        EXPECT_GT(rmsDb, -30.0) << "quiet from second " << start / 44100;
    }
    // A soft start and an end that dies away, so looping the sound does not click.
    for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_LT(std::abs(samples[i]), 64) << "sample " << i;
        EXPECT_LT(std::abs(samples[frames * 2 - 1 - i]), 64) << "sample from the end " << i;
    }
    GlobalFree(data);
    GlobalFree(format);
    EXPECT_EQ(fennic::global_memory::LiveBlocks(), liveBefore);
}

TEST(DemoShowMaker, TwoRunsWriteIdenticalBytes)
{
    ScratchDir first, second;
    MakeShow(first);
    // A folder that does not exist yet is made, parents and all.
    const std::filesystem::path made = second.Path() / "made" / "here";
    auto run = RunTool({LUMIVANE_DEMO_PROGRAM, "--out=" + made.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> names = {"bgm.wav"};
    for (int number = 0; number < 21; ++number)
        names.push_back(PictureName(number));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> a = ReadFileBytes(first.File(name)), b = ReadFileBytes((made / name).string());
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
    // Nothing else is left behind in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(first.Path()))
        ++entries;
    EXPECT_EQ(entries, names.size());
}

TEST(DemoShowMaker, RefusesAFolderItCannotWriteOrABadArgument)
{
    ScratchDir dir;
    fennic::test::WriteFileBytes(dir.File("plain-file"), {1, 2, 3});
    struct Case {
        std::vector<std::string> args;
        const char* says;
        int exitCode;  // 2 for a command line that is wrong, 1 for work that cannot be done
    };
    const Case cases[] = {
        {{"--out", dir.File("plain-file")}, "is not a folder", 1},
        {{"--out", dir.File("plain-file") + "/inside"}, "cannot make the folder", 1},
        {{"--out"}, "--out needs DIR", 2},
        {{"--loud"}, "unknown option \"--loud\"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> argv = {LUMIVANE_DEMO_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto run = RunTool(argv);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    auto run = RunTool({LUMIVANE_DEMO_PROGRAM, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("--out DIR"), std::string::npos);
}

}  // namespace
