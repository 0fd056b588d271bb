// The show runs the demo show headless: the first cycle is black, then s00.pcx is shown exactly as decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

#include <stb_image.h>

#ifdef LUMIVANE_PROGRAM

namespace {

using fennic::test::RunTool;
using fennic::test::ScratchDir;

std::vector<std::uint8_t> LoadFrame(const ScratchDir& capture, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", frame);
    int width = 0, height = 0, channels = 0;
    std::uint8_t* pixels = stbi_load(capture.File(name).c_str(), &width, &height, &channels, 3);
    if (!pixels || width != 640 || height != 480) {
        stbi_image_free(pixels);
        return {};
    }
    std::vector<std::uint8_t> rgb(pixels, pixels + 640 * 480 * 3);
    stbi_image_free(pixels);
    return rgb;
}

TEST(DemoShowRun, TheShowPlaysTheDemoShowItsFirstPictureExactlyAsDecoded)
{
    // The show under the thread sanitizer takes minutes to capture 174 frames; its own tests cover
    // its threads there, and this whole-chain test runs in the other builds.
    if (fennic::test::kUnderThreadSanitizer)
        GTEST_SKIP() << "too slow under the thread sanitizer";
    ScratchDir show, capture;
    auto made = RunTool({LUMIVANE_DEMO_PROGRAM, "--out", show.Path().string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Two cycles: the black one, then s00.pcx wiped in and held to its last hold step (frame 173).
    auto run = RunTool({LUMIVANE_PROGRAM, "--headless", "--steps", "174", "--capture", capture.Path().string(),
                        show.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::uint8_t> black = LoadFrame(capture, 86);
    ASSERT_FALSE(black.empty());
    EXPECT_EQ(std::count(black.begin(), black.end(), 0), static_cast<long>(black.size()));

    // What the show should present: s00.pcx decoded in the headless display's 5-6-5 layout, widened.
    FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
    FxPage page;
    ASSERT_TRUE(page.Create(640, 480, 16));
    FxPcxDecoder decoder;
    ASSERT_EQ(decoder.DecodeFile(&page, show.File("s00.pcx").c_str(), nullptr), 1);
    const WORD* pixels = reinterpret_cast<const WORD*>(page.Lock());
    std::vector<std::uint8_t> expected(640 * 480 * 3);
    for (std::size_t i = 0; i < 640 * 480; ++i) {
        DWORD rgb = FxSplitTable[pixels[i]];
        expected[i * 3] = static_cast<std::uint8_t>(rgb >> 16);
        expected[i * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        expected[i * 3 + 2] = static_cast<std::uint8_t>(rgb);
    }
    page.Unlock();
    std::vector<std::uint8_t> shown = LoadFrame(capture, 173);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown == expected) << "frame 173 is not s00.pcx as decoded";

    // The music has started (at step 30) and is heard by the end of the run.
    UINT size = 0;
    DWORD unused = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(capture.File("audio.wav").c_str(), &size, &unused, &format, &data), 0);
    const std::int16_t* samples = reinterpret_cast<const std::int16_t*>(data);
    const std::size_t frames = size / format->nBlockAlign;
    int loudest = 0;
    for (std::size_t i = frames; i < frames * 2; ++i)  // the second half of the run
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    EXPECT_GT(loudest, 1000);
    GlobalFree(data);
    GlobalFree(format);
}

}  // namespace

#endif
