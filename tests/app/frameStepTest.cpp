// The frame step: the music schedule, the 50 ms pace across the tick wrap, the present (padded pitch,
// lost back buffer, windowed stretch) and Escape closing after the present.
#include "tests/app/showFixture.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessInput.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/input.h"
#include "platform/win32/window.h"

namespace fennic::test {
namespace {

namespace vc = backend::virtual_clock;
namespace headless = backend::headless;

LONG VolumeOf(DxWnd& wnd)
{
    LONG volume = 12345;
    EXPECT_TRUE(wnd.GetMusic().GetVolume(&volume));
    return volume;
}

// The music's play cursor, in bytes from its start.
DWORD PlayCursorOf(DxWnd& wnd)
{
    DWORD play = 0, write = 0;
    EXPECT_EQ(wnd.GetMusic().m_pDSB->GetCurrentPosition(&play, &write), DS_OK);
    return play;
}

DWORD StatusOf(DxWnd& wnd)
{
    DWORD status = 0;
    EXPECT_TRUE(wnd.GetMusic().GetStatus(&status));
    return status;
}

// The volume the music should have after the step that started at count c, from the volume before it.
LONG Scheduled(LONG v, int c)
{
    if (c < 30)
        return v > -10000 ? v - static_cast<LONG>(std::sqrt(static_cast<double>(v + 10000))) : v;
    if (c == 30)
        return v;
    return v < 0 ? v + (-v) / 2 : v;
}

struct Shot {
    std::vector<std::uint16_t> pixels;
    int count = 0;
};

void KeepFrame(void* context, const headless::Frame& frame)
{
    Shot* shot = static_cast<Shot*>(context);
    shot->pixels.assign(640 * 480, 0);
    for (int y = 0; y < frame.height && y < 480; ++y)
        std::memcpy(&shot->pixels[y * 640], frame.pixels + static_cast<std::size_t>(y) * frame.pitch,
                    std::min(frame.width, 640) * 2);
    ++shot->count;
}

using FrameStepTest = ShowTest;

TEST_F(FrameStepTest, TheMusicIsSilentAndLoopingBeforeTheFirstStep)
{
    DxWnd& wnd = MakeShow();
    EXPECT_EQ(VolumeOf(wnd), -10000);
    EXPECT_EQ(StatusOf(wnd) & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(FrameStepTest, TheFirstCycleRestartsTheMusicAtThirtyAndHalvesItsAttenuation)
{
    DxWnd& wnd = MakeShow();
    const LONG rising[] = {-5000, -2500, -1250, -625, -313, -157, -79, -40, -20, -10, -5, -3, -2, -1};
    for (int c = 0; c < 87; ++c) {
        wnd.UpdateFrame();
        LONG volume = VolumeOf(wnd);
        LONG expected = c <= 30 ? -10000 : c <= 44 ? rising[c - 31] : -1;
        EXPECT_EQ(volume, expected) << c;
        // The test music is 22050 Hz 16-bit mono: 44100 bytes a second.
        if (c == 29) {  // about a second and a half into the silent loop
            EXPECT_TRUE(StatusOf(wnd) & DSBSTATUS_LOOPING);
            EXPECT_GT(PlayCursorOf(wnd), 44100u);
        }
        if (c == 30) {  // stopped, rewound and played once: only this step's wait has been played
            EXPECT_EQ(StatusOf(wnd) & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DSBSTATUS_PLAYING);
            EXPECT_LT(PlayCursorOf(wnd), 44100u / 10u);
        }
    }
}

TEST_F(FrameStepTest, TheCycleBringingInTheLastPictureFadesOutRestartsAndFadesIn)
{
    DxWnd& wnd = MakeShow();
    for (int step = 0; step < 87 * 21; ++step) {
        wnd.UpdateFrame();
        if (step >= 87) {  // from cycle 2 on the block does not run: the music stays at -1
            ASSERT_EQ(VolumeOf(wnd), -1) << step;
        }
    }
    ASSERT_EQ(wnd.GetSlide(), 0);  // s20.pcx came in at the end of cycle 21
    LONG v = -1;
    std::vector<LONG> seen;
    for (int c = 0; c < 87; ++c) {
        wnd.UpdateFrame();
        v = Scheduled(v, c);
        seen.push_back(VolumeOf(wnd));
        EXPECT_EQ(seen.back(), v) << c;
    }
    EXPECT_EQ(seen[0], -100);
    EXPECT_EQ(seen[1], -199);
    EXPECT_EQ(seen[2], -298);
    EXPECT_EQ(seen[3], -396);
    EXPECT_EQ(seen[29], -2775);
    EXPECT_EQ(seen[28] - seen[29], 85);
    EXPECT_EQ(seen[30], -2775);
    EXPECT_EQ(seen[31], -1388);
    EXPECT_EQ(seen[32], -694);
    EXPECT_EQ(seen[33], -347);
    EXPECT_EQ(seen[41], -2);
    EXPECT_EQ(seen[42], -1);
    EXPECT_EQ(wnd.GetSlide(), 1);  // the step that decoded s00.pcx still ran the block
}

TEST_F(FrameStepTest, MusicLostAndGoneFromItsFolderLeavesTheShowRunningWithoutIt)
{
    DxWnd& wnd = MakeShow();
    for (int c = 0; c < 20; ++c)
        wnd.UpdateFrame();
    backend::headless_audio::InjectLoss();
    std::filesystem::remove(m_dir.File("bgm.wav"));
    trace::Capture trace;
    for (int c = 20; c < 87 * 2; ++c)  // the restart at 30 finds the buffer lost and cannot reload it
        wnd.UpdateFrame();
    EXPECT_NE(trace.Text().find("Fennic> DirectSoundBuffer is lost."), std::string::npos);
    EXPECT_EQ(wnd.GetMusic().m_pDSB, nullptr);
    EXPECT_TRUE(wnd.IsReady());
    EXPECT_EQ(wnd.GetSlide(), 2);
}

TEST_F(FrameStepTest, AStepTakesFiftyMillisecondsAlsoAcrossTheTickWrap)
{
    DxWnd& wnd = MakeShow();
    for (DWORD start : {0u, 0xFFFFFFFFu - 20u, 0xFFFFFFFFu}) {
        vc::SetStartTicks(start - static_cast<DWORD>(vc::Elapsed()));
        std::uint64_t before = vc::Elapsed();
        wnd.UpdateFrame();
        std::uint64_t took = vc::Elapsed() - before;
        EXPECT_GE(took, 50u) << start;
        EXPECT_LT(took, 60u) << start;
    }
}

// Headless, a step spans what the real clock gives for a step with no work: 50 ms, not one more, in
// full screen and windowed; so 100 steps hold 5 s of sound, 2205 frames a step.
TEST_F(FrameStepTest, HeadlessStepsSpanExactlyFiftyMilliseconds)
{
    for (bool fullScreen : {true, false}) {
        SCOPED_TRACE(fullScreen);
        DxWnd& wnd = MakeShow({}, fullScreen);
        wnd.UpdateFrame();  // the first step may start after the time set-up took
        const std::uint64_t before = vc::Elapsed();
        const std::uint64_t rendered = backend::headless_audio::FramesRendered();
        for (int step = 0; step < 100; ++step)
            wnd.UpdateFrame();
        EXPECT_EQ(vc::Elapsed() - before, 5000u);
        EXPECT_EQ(backend::headless_audio::FramesRendered() - rendered, 100u * 2205u);
        wnd.DestroyWindow();
    }
}

TEST_F(FrameStepTest, WithLowCpuTheWaitIsSleptAndTheStepStillTakesFiftyMilliseconds)
{
    // Every move of the virtual clock is heard: a read of the tick count moves it by 1 ms, a sleep by
    // the time slept. The busy wait reads the clock until 50 ms have passed; the low-cpu wait sleeps
    // through all but its last millisecond.
    struct Moves {
        std::uint64_t last = 0;
        int count = 0;
        std::uint64_t longest = 0;
    } moves;
    const int id = vc::AddListener(
        [](void* context, std::uint64_t elapsed) {
            auto* m = static_cast<Moves*>(context);
            ++m->count;
            m->longest = std::max(m->longest, elapsed - m->last);
            m->last = elapsed;
        },
        &moves);
    DxWnd& wnd = MakeShow();
    for (BOOL lowCpu : {FALSE, TRUE}) {
        wnd.SetLowCpu(lowCpu);
        for (DWORD start : {0u, 0xFFFFFFFFu - 20u, 0xFFFFFFFFu}) {
            vc::SetStartTicks(start - static_cast<DWORD>(vc::Elapsed()));
            const std::uint64_t before = vc::Elapsed();
            moves = Moves{before, 0, 0};
            wnd.UpdateFrame();
            const std::uint64_t took = vc::Elapsed() - before;
            EXPECT_GE(took, 50u) << lowCpu << " " << start;
            EXPECT_LT(took, 60u) << lowCpu << " " << start;
            if (lowCpu) {
                EXPECT_LE(moves.count, 8) << start;
                EXPECT_GE(moves.longest, 40u) << start;
            } else {
                EXPECT_GE(moves.count, 50) << start;
                EXPECT_EQ(moves.longest, 1u) << "no sleep in the busy wait";
            }
        }
    }
    vc::RemoveListener(id);
}

TEST_F(FrameStepTest, EachStepPresentsTheComposedPage)
{
    DxWnd& wnd = MakeShow();
    Shot shot;
    headless::SetFrameListener(KeepFrame, &shot);
    SetPixels(wnd.GetScreenPage(), PictureOf(3));
    wnd.UpdateFrame();  // c = 0 changes nothing on screen
    EXPECT_EQ(shot.count, 1);
    EXPECT_EQ(shot.pixels, PictureOf(3));
}

TEST_F(FrameStepTest, APaddedBackBufferIsCopiedRowByRow)
{
    headless::PadPitch(64);
    DxWnd& wnd = MakeShow();
    Shot shot;
    headless::SetFrameListener(KeepFrame, &shot);
    SetPixels(wnd.GetScreenPage(), PictureOf(4));
    wnd.UpdateFrame();
    ASSERT_EQ(shot.count, 1);
    EXPECT_EQ(FirstDifferentRow(shot.pixels, PictureOf(4)), -1);
}

TEST_F(FrameStepTest, ALostBackBufferGetsNoCopyAndTheNextStepShowsAgain)
{
    DxWnd& wnd = MakeShow();
    Shot shot;
    headless::SetFrameListener(KeepFrame, &shot);
    SetPixels(wnd.GetScreenPage(), PictureOf(5));
    headless::LoseAllSurfaces();
    wnd.UpdateFrame();  // no copy into the lost buffer; the flip restores it
    wnd.UpdateFrame();
    ASSERT_GE(shot.count, 1);
    EXPECT_EQ(shot.pixels, PictureOf(5));
    EXPECT_TRUE(wnd.IsReady());
}

TEST_F(FrameStepTest, WindowedTheFrameIsStretchedIntoTheSmallerClientArea)
{
    DxWnd& wnd = MakeShow({}, false);
    EXPECT_FALSE(wnd.GetDisplay().IsFullScreen());
    RECT client;
    ::GetClientRect(wnd.m_hWnd, &client);
    EXPECT_LT(client.right, 640);
    EXPECT_LT(client.bottom, 480);
    POINT origin = {0, 0};
    ::ClientToScreen(wnd.m_hWnd, &origin);
    ASSERT_GT(origin.x, 0);
    ASSERT_GT(origin.y, 0);

    // Left half red, right half blue: the edge lands in the middle of the client area.
    std::uint16_t red = m_layout.Pixel(255, 0, 0);
    std::uint16_t blue = m_layout.Pixel(0, 0, 255);
    std::vector<std::uint16_t> picture(640 * 480);
    for (int i = 0; i < 640 * 480; ++i)
        picture[i] = (i % 640) < 320 ? red : blue;
    SetPixels(wnd.GetScreenPage(), picture);
    Shot shot;
    headless::SetFrameListener(KeepFrame, &shot);
    wnd.UpdateFrame();
    ASSERT_EQ(shot.count, 1);
    auto at = [&](int x, int y) { return shot.pixels[(origin.y + y) * 640 + origin.x + x]; };
    int middle = client.right / 2;
    EXPECT_EQ(at(1, 1), red);
    EXPECT_EQ(at(middle - 2, client.bottom / 2), red);
    EXPECT_EQ(at(middle + 2, client.bottom / 2), blue);
    EXPECT_EQ(at(client.right - 1, client.bottom - 1), blue);
    EXPECT_NE(shot.pixels[(origin.y - 1) * 640 + origin.x + 5], red);  // the caption stays outside
}

TEST_F(FrameStepTest, EscapeClosesTheWindowAfterThatStepsPresent)
{
    DxWnd& wnd = MakeShow();
    Shot shot;
    headless::SetFrameListener(KeepFrame, &shot);
    SetPixels(wnd.GetScreenPage(), PictureOf(6));
    wnd.UpdateFrame();
    EXPECT_TRUE(wnd.IsReady());
    backend::scripted_keys::SetKey(VK_ESCAPE, true);
    HWND hWnd = wnd.m_hWnd;
    wnd.UpdateFrame();
    EXPECT_EQ(shot.count, 2);  // presented first
    EXPECT_EQ(shot.pixels, PictureOf(6));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_FALSE(wnd.IsReady());
    wnd.UpdateFrame();  // a step over a closed show does nothing
    EXPECT_EQ(shot.count, 2);
}

TEST_F(FrameStepTest, TheBackgroundIsNeverPaintedByTheClassBrush)
{
    DxWnd& wnd = MakeShow();
    EXPECT_NE(wnd.SendMessage(WM_ERASEBKGND), 0);
    wnd.UpdateFrame();
    EXPECT_NE(wnd.SendMessage(WM_ERASEBKGND), 0);
}

TEST_F(FrameStepTest, ThePopUpCoversTheScreenAndHidesTheCursor)
{
    DxWnd& wnd = MakeShow();
    RECT outer;
    ASSERT_TRUE(GetWindowRect(wnd.m_hWnd, &outer));
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, 640);
    EXPECT_EQ(outer.bottom, 480);
    EXPECT_EQ(wnd.m_hWnd->style, WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(wnd.m_hWnd->title, "Lumivane example");
    EXPECT_FALSE(backend::CursorVisible());
}

}  // namespace
}  // namespace fennic::test
