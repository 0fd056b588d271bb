// The display device on the headless backend: creation paths, traces, presentation and release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/fxDD.h"
#include "gfx/fxPixelFormat.h"
#include "gfx/fxSurfacePage.h"
#include "platform/win32/debugOutput.h"
#include "tests/support/displayFixture.h"
#include "tests/gfx/fakeDirectDraw.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;
using trace::Capture;

const char kPrimaryError[] = "Fennic> Error - Fail to create PrimaryBuffer surface.\n";
const char kRestoreError[] =
    "Fennic> \xbf\xf8\x20\xc7\xd8\xbb\xf3\xb5\xb5\xb7\xce\x20\xba\xb9\xb1\xcd\xc7\xcf\xb4\xc2\xb5\xa5\x20\xbd\xc7"
    "\xc6\xd0\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9\x2e\n";
const char kModeInfoError[] =
    "Fennic> \xba\xf1\xb5\xf0\xbf\xc0\x20\xb8\xf0\xb5\xe5\xbf\xa1\x20\xb4\xeb\xc7\xd1\x20\xc1\xa4\xba\xb8\xb8\xa6"
    "\x20\xbe\xf2\xc0\xbb\x20\xbc\xf6\x20\xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9\x2e\n";

// The device with its fields in view.
struct OpenFxDD : FxDD {
    using FxDD::m_hResult;
    using FxDD::m_pBack;
    using FxDD::m_pClipper;
    using FxDD::m_pDD;
    using FxDD::m_pPrimary;
};

class FxDDTest : public DisplayTest {};

DWORD CapsOf(IDirectDrawSurface* surface)
{
    DDSURFACEDESC desc{};
    desc.dwSize = kSurfaceDescSize;
    surface->GetSurfaceDesc(&desc);
    return desc.ddsCaps.dwCaps;
}

TEST_F(FxDDTest, FullScreenCreationDetectsTheLayout)
{
    OpenFxDD dd;
    Capture capture;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    EXPECT_TRUE(dd.IsFullScreen());
    ASSERT_NE(dd.GetBackSurface(), nullptr);
    EXPECT_EQ(dd.m_pClipper, nullptr);
    EXPECT_TRUE(CapsOf(dd.GetBackSurface()) & DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(capture.Text(),
              "Fennic> The video-card used on this machine has R:5(f800) G:6(07e0) B:5(001f) 16bit mode\n"
              "Fennic> FX_RGB_565\n");
    EXPECT_EQ(FxPixelLayout.nPitch, 640);
    dd.ReleaseDisplay();
    EXPECT_EQ(dd.m_pDD, nullptr);
    EXPECT_EQ(dd.m_pPrimary, nullptr);
    EXPECT_EQ(dd.GetBackSurface(), nullptr);
}

TEST_F(FxDDTest, SecondAttemptsWithoutVideoMemory)
{
    headless::RefuseVideoMemory(true);
    OpenFxDD dd;
    Capture capture;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    ASSERT_NE(dd.GetBackSurface(), nullptr);
    EXPECT_TRUE(CapsOf(dd.m_pPrimary) & DDSCAPS_SYSTEMMEMORY);
    EXPECT_TRUE(CapsOf(dd.GetBackSurface()) & DDSCAPS_BACKBUFFER);
    EXPECT_EQ(capture.Text().find("Error"), std::string::npos);
    EXPECT_TRUE(dd.Flip(DDFLIP_WAIT));
}

TEST_F(FxDDTest, PrimaryFailureTracesAndLeavesAReleasableState)
{
    struct Case {
        const char* name;
        int failAt;       // n-th creation fails; 0: every one
        BOOL created;
        bool traced;
    } cases[] = {{"first attempt only", 1, TRUE, false}, {"both attempts", 0, FALSE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ResetDisplay();
        if (c.failAt)
            headless::FailCreateSurface(c.failAt);
        else
            headless::FailEveryCreateSurface(true);
        OpenFxDD dd;
        ASSERT_TRUE(dd.CreateDirectDraw());
        Capture capture;
        EXPECT_EQ(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE), c.created);
        EXPECT_EQ(capture.Text().find(kPrimaryError) != std::string::npos, c.traced);
        if (!c.created) {
            EXPECT_LT(dd.m_hResult, 0);
            EXPECT_EQ(capture.Lines().size(), 1u);
        }
        dd.ReleaseDisplay();
        EXPECT_EQ(dd.m_pDD, nullptr);
    }
}

TEST_F(FxDDTest, ReleaseTwiceOrNeverCreatedTracesNothing)
{
    Capture capture;
    {
        OpenFxDD never;
        never.ReleaseDisplay();
        never.ReleaseDisplay();
    }
    OpenFxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    capture.Clear();
    dd.ReleaseDisplay();
    dd.ReleaseDisplay();
    EXPECT_EQ(capture.Text(), "");
}

TEST_F(FxDDTest, LostFlipReturnsZeroThenTheNextSucceeds)
{
    OpenFxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    EXPECT_TRUE(dd.Flip(DDFLIP_WAIT));
    headless::LoseAllSurfaces();
    EXPECT_FALSE(dd.Flip(DDFLIP_WAIT));
    EXPECT_EQ(dd.m_hResult, DDERR_SURFACELOST);  // the flip's own result, not the restore's
    EXPECT_EQ(dd.m_pPrimary->IsLost(), DD_OK);
    EXPECT_TRUE(dd.Flip(DDFLIP_WAIT));
    EXPECT_EQ(dd.m_hResult, DD_OK);
}

TEST_F(FxDDTest, EveryLayoutReachesTheTables)
{
    struct Case {
        backend::PixelLayout layout;
        const char* envName;  // chosen through FENNIC_PIXEL_LAYOUT when set
        DWORD red, green, blue;
        const char* nameLine;
        DWORD white;
    } cases[] = {
        {backend::PixelLayout::Rgb565, nullptr, 0xF800, 0x07E0, 0x001F, "Fennic> FX_RGB_565\n", 0xFFFF},
        {backend::PixelLayout::Rgb555, "555", 0x7C00, 0x03E0, 0x001F, "Fennic> FX_RGB_555\n", 0x7FFF},
        {backend::PixelLayout::Rgb655, nullptr, 0xFC00, 0x03E0, 0x001F, "Fennic> FX_RGB_655\n", 0xFFFF},
        {backend::PixelLayout::Rgb4444, "4444", 0x0F00, 0x00F0, 0x000F, "Fennic> FX_RGB_4444\n", 0x0FFF},
        {backend::PixelLayout::Bgr555, "bgr555", 0x001F, 0x03E0, 0x7C00, "Fennic> FX_BGR_555\n", 0x7FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(backend::PixelLayoutName(c.layout));
        if (c.envName) {
            backend::ForgetPixelLayoutChoice();
            setenv("FENNIC_PIXEL_LAYOUT", c.envName, 1);
        } else {
            backend::ChoosePixelLayout(c.layout);
        }
        Capture capture;
        {
            OpenFxDD dd;
            ASSERT_TRUE(dd.CreateDirectDraw());
            ASSERT_TRUE(dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
        }
        unsetenv("FENNIC_PIXEL_LAYOUT");
        EXPECT_EQ(FxPixelLayout.dwRMask, c.red);
        EXPECT_EQ(FxPixelLayout.dwGMask, c.green);
        EXPECT_EQ(FxPixelLayout.dwBMask, c.blue);
        EXPECT_EQ(FxRGBToPixel(255, 255, 255), c.white);
        ASSERT_EQ(capture.Lines().size(), 2u);
        EXPECT_EQ(capture.Lines()[1], c.nameLine);
    }
}

TEST_F(FxDDTest, WindowedBlitIsClippedToTheClientArea)
{
    FrameLog log;
    log.Listen();
    HWND window = Framed(0, 0, 640, 480);  // client area 624 x 441 at (8, 31)
    OpenFxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, FALSE));
    EXPECT_FALSE(dd.IsFullScreen());
    ASSERT_NE(dd.m_pClipper, nullptr);
    HWND clipped = nullptr;
    dd.m_pClipper->GetHWnd(&clipped);
    EXPECT_EQ(clipped, window);

    FxSurfacePage page;
    ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
    EXPECT_EQ(page.GetWidth(), 640);
    EXPECT_EQ(page.GetHeight(), 480);
    BYTE* bits = page.Lock();
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 640 * 480; ++i) {
        const std::uint16_t white = 0xFFFF;
        std::memcpy(bits + 2 * i, &white, 2);
    }
    page.Unlock();

    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    ASSERT_TRUE(dd.BltToPrimary(&onScreen, page.GetSurface(), nullptr, DDBLT_WAIT, nullptr));
    ASSERT_EQ(log.frames.size(), 1u);
    const auto& frame = log.frames[0];
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 8 && x < 632 && y >= 31 && y < 472;
            ASSERT_EQ(frame.pixels[y * 640 + x], inside ? 0xFFFF : 0) << x << "," << y;
        }

    // A rectangle that reaches past the client area is cut at its edge.
    RECT wide{0, 0, 640, 480};
    dd.BltFastToBack(0, 0, page.GetSurface(), &wide, 0);  // the back on itself: harmless
    ASSERT_TRUE(dd.BltToPrimary(&wide, page.GetSurface(), nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(log.frames.back().pixels[0], 0);
    EXPECT_EQ(log.frames.back().pixels[31 * 640 + 8], 0xFFFF);
    page.Detach();
}

TEST_F(FxDDTest, WindowedLossRestoresTheBackBufferToo)
{
    HWND window = Framed();
    OpenFxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, FALSE));
    FxSurfacePage page;
    ASSERT_TRUE(page.Attach(dd.GetBackSurface()));
    RECT onScreen{8, 31, 632, 472};
    headless::LoseAllSurfaces();
    EXPECT_EQ(page.Lock(), nullptr);
    EXPECT_FALSE(dd.BltToPrimary(&onScreen, page.GetSurface(), nullptr, DDBLT_WAIT, nullptr));
    ASSERT_NE(page.Lock(), nullptr);
    page.Unlock();
    EXPECT_TRUE(dd.BltToPrimary(&onScreen, page.GetSurface(), nullptr, DDBLT_WAIT, nullptr));
    page.Detach();
}

// The calls, flags and traces of every creation step, seen from a scripted DirectDraw object.
TEST_F(FxDDTest, FullScreenStepsAndTheirSecondAttempts)
{
    FakeDirectDraw fake;
    fake.created = {DDERR_OUTOFVIDEOMEMORY, DD_OK};
    fake.primary.attachment = &fake.back;
    fake.primary.attached = {DDERR_NOTFOUND, DDERR_NOTFOUND};
    OpenFxDD dd;
    dd.m_pDD = &fake;
    Capture capture;
    EXPECT_FALSE(dd.CreateDisplay(nullptr, 640, 480, 16, TRUE));
    EXPECT_EQ(capture.Text(), "Fennic> Error - Fail to create BackBuffer surface.\n");
    EXPECT_EQ(fake.log.calls, (std::vector<std::string>{
                                  "SetCooperativeLevel 53",
                                  "SetDisplayMode 640 480 16",
                                  "CreateSurface 108 21 4218 1 0x0",
                                  "CreateSurface 108 21 218 1 0x0",
                                  "GetAttachedSurface 4004",
                                  "GetAttachedSurface 4",
                              }));
    fake.log.calls.clear();
    capture.Clear();
    fake.restore = DDERR_GENERIC;
    dd.ReleaseDisplay();
    EXPECT_EQ(capture.Text(), kRestoreError);
    EXPECT_EQ(trace::Cp949ToUtf8(capture.Text()), "Fennic> 원 해상도로 복귀하는데 실패했습니다.\n");
    EXPECT_EQ(fake.log.calls,
              (std::vector<std::string>{"RestoreDisplayMode", "surface Release", "dd Release"}));
    dd.ReleaseDisplay();
    EXPECT_EQ(fake.log.calls.size(), 3u);
}

TEST_F(FxDDTest, WindowedStepsAndTheFailedModeQuery)
{
    FakeDirectDraw fake;
    fake.primary.describe = DDERR_GENERIC;
    OpenFxDD dd;
    dd.m_pDD = &fake;
    Capture capture;
    EXPECT_FALSE(dd.CreateDisplay(nullptr, 320, 240, 16, FALSE));
    EXPECT_EQ(capture.Text(), kModeInfoError);
    EXPECT_EQ(trace::Cp949ToUtf8(capture.Text()), "Fennic> 비디오 모드에 대한 정보를 얻을 수 없습니다.\n");
    EXPECT_EQ(fake.log.calls, (std::vector<std::string>{
                                  "SetCooperativeLevel 8",
                                  "CreateSurface 108 1 200 0 0x0",
                                  "CreateSurface 108 7 40 0 320x240",
                                  "CreateClipper 0",
                                  "SetHWnd 0",
                                  "SetClipper",
                                  "GetSurfaceDesc 108 1000",
                              }));
    EXPECT_EQ(dd.m_hResult, DD_OK);  // the description query does not keep its result
    fake.log.calls.clear();
    dd.ReleaseDisplay();
    EXPECT_EQ(fake.log.calls, (std::vector<std::string>{"RestoreDisplayMode", "surface Release",
                                                        "clipper Release", "dd Release"}));
}

// A failing step ends the creation at once, keeps the step's code, writes no trace, and leaves what was
// made for the release.
TEST_F(FxDDTest, EachFailingCreationStepStopsThereSilently)
{
    using Calls = std::vector<std::string>;
    const Calls fullScreen = {"SetCooperativeLevel 53", "SetDisplayMode 320 240 16"};
    const Calls windowed = {"SetCooperativeLevel 8", "CreateSurface 108 1 200 0 0x0",
                            "CreateSurface 108 7 40 0 320x240", "CreateClipper 0", "SetHWnd 0", "SetClipper"};
    struct Case {
        const char* name;
        BOOL fullScreen;
        void (*inject)(FakeDirectDraw&);
        std::size_t callsMade;  // leading calls of the mode's list
        Calls released;
    } cases[] = {
        {"full-screen level", TRUE, [](FakeDirectDraw& f) { f.level = DDERR_GENERIC; }, 1,
         {"RestoreDisplayMode", "dd Release"}},
        {"display mode", TRUE, [](FakeDirectDraw& f) { f.mode = DDERR_GENERIC; }, 2,
         {"RestoreDisplayMode", "dd Release"}},
        {"windowed level", FALSE, [](FakeDirectDraw& f) { f.level = DDERR_GENERIC; }, 1,
         {"RestoreDisplayMode", "dd Release"}},
        {"primary", FALSE, [](FakeDirectDraw& f) { f.created = {DDERR_GENERIC}; }, 2,
         {"RestoreDisplayMode", "dd Release"}},
        {"back buffer", FALSE, [](FakeDirectDraw& f) { f.created = {DD_OK, DDERR_GENERIC}; }, 3,
         {"RestoreDisplayMode", "surface Release", "dd Release"}},
        {"clipper", FALSE, [](FakeDirectDraw& f) { f.clipperMade = DDERR_GENERIC; }, 4,
         {"RestoreDisplayMode", "surface Release", "dd Release"}},
        {"clipper window", FALSE, [](FakeDirectDraw& f) { f.clipper.bind = DDERR_GENERIC; }, 5,
         {"RestoreDisplayMode", "surface Release", "clipper Release", "dd Release"}},
        {"clipper on the primary", FALSE, [](FakeDirectDraw& f) { f.primary.clip = DDERR_GENERIC; }, 6,
         {"RestoreDisplayMode", "surface Release", "clipper Release", "dd Release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDirectDraw fake;
        c.inject(fake);
        OpenFxDD dd;
        dd.m_pDD = &fake;
        Capture capture;
        EXPECT_FALSE(dd.CreateDisplay(nullptr, 320, 240, 16, c.fullScreen));
        const Calls& steps = c.fullScreen ? fullScreen : windowed;
        EXPECT_EQ(fake.log.calls, Calls(steps.begin(), steps.begin() + c.callsMade));
        EXPECT_EQ(dd.m_hResult, DDERR_GENERIC);
        EXPECT_EQ(capture.Text(), "");
        fake.log.calls.clear();
        dd.ReleaseDisplay();
        EXPECT_EQ(fake.log.calls, c.released);
        EXPECT_EQ(capture.Text(), "");
    }
}

TEST_F(FxDDTest, CreatingAgainReplacesThePartlyBuiltDisplay)
{
    OpenFxDD dd;
    ASSERT_TRUE(dd.CreateDirectDraw());
    HWND window = PopUp();
    headless::FailCreateSurface(1);
    headless::RefuseVideoMemory(true);
    // The first attempt is refused, the second made without video memory: then make it again.
    ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, TRUE));
    headless::RefuseVideoMemory(false);
    ASSERT_TRUE(dd.CreateDisplay(window, 640, 480, 16, TRUE));
    EXPECT_TRUE(CapsOf(dd.GetBackSurface()) & DDSCAPS_VIDEOMEMORY);
    ASSERT_TRUE(dd.CreateDisplay(Framed(), 640, 480, 16, FALSE));
    EXPECT_NE(dd.m_pClipper, nullptr);
    EXPECT_FALSE(dd.IsFullScreen());
}

#ifdef _DEBUG
TEST_F(FxDDTest, PreconditionsStopADebugRun)
{
    EXPECT_DEATH(
        {
            FxDD dd;
            dd.CreateDirectDraw();
            dd.CreateDisplay(PopUp(), 640, 480, 8, TRUE);
        },
        "nBits == 16");
    EXPECT_DEATH(
        {
            OpenFxDD dd;
            dd.CreateDirectDraw();
            dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE);
            dd.BltToPrimary(nullptr, dd.GetBackSurface(), nullptr, DDBLT_WAIT, nullptr);
        },
        "lpDestRect");
}
#endif

}  // namespace
}  // namespace fennic::test
