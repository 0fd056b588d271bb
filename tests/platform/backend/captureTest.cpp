// Captured frames: what is presented is what is captured, in PNG files too, the same on every run.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <stb_image.h>

#include "gfx/fxDD.h"
#include "gfx/fxPixelFormat.h"
#include "gfx/fxSurfacePage.h"
#include "tests/support/displayFixture.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

class CaptureTest : public DisplayTest {
protected:
    // Fills the back page with a picture that depends on the step, then flips.
    static void PresentStep(FxDD& dd, FxSurfacePage& page, int step)
    {
        BYTE* bits = page.Lock();
        if (bits) {
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const std::uint16_t value = static_cast<std::uint16_t>((x * 31 + y * 17 + step * 1000) & 0xFFFF);
                    std::memcpy(bits + y * page.GetPitch() + 2 * x, &value, 2);
                }
            page.Unlock();
        }
        dd.Flip(DDFLIP_WAIT);
    }
};

TEST_F(CaptureTest, CapturedFrameIsThePresentedOne)
{
    FrameLog log;
    log.Listen();
    FxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    FxSurfacePage page;
    ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
    PresentStep(dd, page, 3);
    ASSERT_EQ(log.frames.size(), 1u);
    const auto& frame = log.frames[0];
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5)
            ASSERT_EQ(frame.pixels[y * 640 + x], (x * 31 + y * 17 + 3000) & 0xFFFF);
    EXPECT_EQ(headless::PresentedFrames(), 1u);
    page.Detach();
}

// Each layout's RGB capture widens every pixel value exactly as the split table does.
TEST_F(CaptureTest, RgbWideningMatchesTheSplitTableForEveryPixel)
{
    for (backend::PixelLayout layout : {backend::PixelLayout::Rgb565, backend::PixelLayout::Rgb555,
                                        backend::PixelLayout::Rgb655, backend::PixelLayout::Rgb4444,
                                        backend::PixelLayout::Bgr555}) {
        SCOPED_TRACE(backend::PixelLayoutName(layout));
        const backend::PixelMasks masks = backend::MasksOf(layout);
        FxInitPixelFormat(16, 256, masks.red, masks.green, masks.blue);
        std::vector<std::uint16_t> all(65536);
        for (int i = 0; i < 65536; ++i)
            all[i] = static_cast<std::uint16_t>(i);
        const headless::Frame frame{reinterpret_cast<const std::uint8_t*>(all.data()), 256, 256, 512, masks, 0};
        const std::vector<std::uint8_t> rgb = FrameToRgb(frame);
        for (int p = 0; p < 65536; ++p) {
            const DWORD split = FxSplitTable[p];
            ASSERT_EQ(rgb[3 * p + 0], (split >> 16) & 0xFF) << p;
            ASSERT_EQ(rgb[3 * p + 1], (split >> 8) & 0xFF) << p;
            ASSERT_EQ(rgb[3 * p + 2], split & 0xFF) << p;
        }
    }
}

TEST_F(CaptureTest, PngFilesAreNumberedFromZeroAndHoldTheWidenedPixels)
{
    ScratchDir scratch;
    const std::string folder = scratch.File("frames");
    ASSERT_TRUE(StartFrameCapture(folder));
    backend::ChoosePixelLayout(backend::PixelLayout::Rgb555);
    FxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    FxSurfacePage page;
    ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
    BYTE* bits = page.Lock();
    ASSERT_NE(bits, nullptr);
    const std::uint16_t samples[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    for (int i = 0; i < 4; ++i)
        std::memcpy(bits + 2 * i, &samples[i], 2);
    page.Unlock();
    ASSERT_TRUE(dd.Flip(DDFLIP_WAIT));
    ASSERT_TRUE(dd.Flip(DDFLIP_WAIT));
    page.Detach();
    EXPECT_EQ(StopFrameCapture(), 0u) << "the files are all written once it returns";

    int width = 0, height = 0, channels = 0;
    unsigned char* image =
        stbi_load((folder + "/frame-00000.png").c_str(), &width, &height, &channels, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(channels, 3);
    const unsigned char expected[4][3] = {{248, 0, 0}, {0, 248, 0}, {0, 0, 248}, {248, 248, 248}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(image[3 * i + c], expected[i][c]) << i << " " << c;
    EXPECT_EQ(image[3 * 4], 0);
    stbi_image_free(image);
    EXPECT_FALSE(ReadFileBytes(folder + "/frame-00001.png").empty());
    EXPECT_TRUE(ReadFileBytes(folder + "/frame-00002.png").empty());
}

// Frames that cannot be written are counted and said once; the capture goes on with the next frame,
// and after it stops the frames go to whoever listens next.
TEST_F(CaptureTest, FramesThatCannotBeWrittenAreCountedAndSaidOnce)
{
    ScratchDir scratch;
    const std::string folder = scratch.File("frames");
    ASSERT_TRUE(StartFrameCapture(folder));
    for (const char* blocked : {"/frame-00001.png", "/frame-00002.png"})
        std::filesystem::create_directories(folder + blocked + "/inside");
    FxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    FxSurfacePage page;
    ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
    testing::internal::CaptureStderr();
    for (int step = 0; step < 4; ++step)
        PresentStep(dd, page, step);
    EXPECT_EQ(StopFrameCapture(), 2u);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "lumivane: cannot write the captured frame " + folder + "/frame-00001.png: Is a directory\n");
    EXPECT_EQ(StopFrameCapture(), 0u) << "a stopped capture has nothing more to lose";
    for (const char* written : {"/frame-00000.png", "/frame-00003.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + written)) << written;

    FrameLog log;
    log.Listen();
    PresentStep(dd, page, 4);
    EXPECT_EQ(log.frames.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/frame-00004.png"));
    page.Detach();
}

TEST_F(CaptureTest, CaptureFolderThatCannotBeMadeIsRefused)
{
    ScratchDir scratch;
    WriteFileBytes(scratch.File("plain"), {1, 2, 3});
    std::string error;
    EXPECT_FALSE(StartFrameCapture(scratch.File("plain") + "/frames", &error));
    EXPECT_NE(error.find("capture folder"), std::string::npos);
}

// The same steps, with a loss of the surfaces in the middle, give the same frames every time.
TEST_F(CaptureTest, RunsAreDeterministic)
{
    auto run = [this]() {
        headless::ResetDisplay();
        FrameLog log;
        log.Listen();
        {
            FxDD dd;
            EXPECT_TRUE(dd.CreateDirectDraw());
            EXPECT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
            FxSurfacePage page;
            EXPECT_TRUE(page.Attach(dd.GetBackSurface()));
            for (int step = 0; step < 6; ++step) {
                if (step == 2)
                    headless::LoseAllSurfaces();
                PresentStep(dd, page, step);
            }
            page.Detach();
        }
        headless::SetFrameListener(nullptr, nullptr);
        return log.frames;
    };
    const auto first = run();
    const auto second = run();
    // Step 2's flip meets the lost chain and shows nothing; the other five are shown.
    ASSERT_EQ(first.size(), 5u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].pixels, second[i].pixels) << i;
        EXPECT_EQ(first[i].rgb, second[i].rgb) << i;
    }
    EXPECT_NE(first[0].pixels, first[1].pixels);
}

}  // namespace
}  // namespace fennic::test
