// The viewer's keys on the headless backend's scripted keyboard: Space holds the picture and the music
// and lets them go on from where they were, Right and Left bring in the next and the previous picture.
#include "tests/app/showFixture.h"

#include "common/showFormat.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/input.h"

namespace fennic::test {
namespace {

// Five pictures of 20 steps: a wipe of 13 steps, then 7 of hold.
constexpr int kPictures = 5;
constexpr int kCycle = 20;
constexpr int kWipe = 13;

class ViewerKeysTest : public ShowTest {
protected:
    DxWnd& MakeFiveShow()
    {
        DxWnd& wnd = MakeShowOf(kPictures, kCycle);
        EXPECT_EQ(wnd.GetFormat().WipeSteps(), kWipe);
        return wnd;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_wnd->UpdateFrame();
    }
    // A press of one step: the key is down for the step's read, up by the next. A key is acted on once
    // a press, so two presses of one key need a step between them that sees it up.
    void Press(int key)
    {
        backend::scripted_keys::SetKey(key, true);
        m_wnd->UpdateFrame();
        backend::scripted_keys::SetKey(key, false);
    }
    std::vector<std::uint16_t> Screen() { return Pixels(m_wnd->GetScreenPage()); }
    static const std::vector<std::uint16_t>& Black()
    {
        static const std::vector<std::uint16_t> black(640 * 480, 0);
        return black;
    }
    DWORD MusicStatus()
    {
        DWORD status = 0;
        EXPECT_TRUE(SUCCEEDED(m_wnd->GetMusic().m_pDSB->GetStatus(&status)));
        return status;
    }
    DWORD MusicPosition()
    {
        DWORD play = 0, write = 0;
        EXPECT_TRUE(SUCCEEDED(m_wnd->GetMusic().m_pDSB->GetCurrentPosition(&play, &write)));
        return play;
    }
};

TEST_F(ViewerKeysTest, SpaceHoldsThePictureAndTheMusicUntilPressedAgain)
{
    DxWnd& wnd = MakeFiveShow();
    Steps(kCycle + 6);  // s00.pcx half wiped in, the music restarted at step 6 of the black cycle
    Press(VK_SPACE);
    ASSERT_TRUE(wnd.IsPaused());
    const std::vector<std::uint16_t> held = Screen();
    const INT frame = wnd.GetFrame();
    const DWORD position = MusicPosition();
    EXPECT_FALSE(MusicStatus() & DSBSTATUS_PLAYING);
    // A Space held down for many steps is one press: the show stays paused.
    backend::scripted_keys::SetKey(VK_SPACE, true);
    Steps(30);
    backend::scripted_keys::SetKey(VK_SPACE, false);
    Steps(10);
    EXPECT_TRUE(wnd.IsPaused());
    EXPECT_EQ(Screen(), held);
    EXPECT_EQ(wnd.GetFrame(), frame);
    EXPECT_EQ(MusicPosition(), position) << "the music does not move while paused";

    // Pressed again, both go on from where they were: the wipe ends as many steps later as it had left.
    Press(VK_SPACE);
    EXPECT_FALSE(wnd.IsPaused());
    EXPECT_TRUE(MusicStatus() & DSBSTATUS_PLAYING);
    EXPECT_EQ(wnd.GetFrame(), frame + 1);
    Steps(kWipe - frame - 1);
    EXPECT_NE(Screen(), PictureOf(0)) << "the band is still over the bottom rows";
    Steps(1);
    EXPECT_EQ(Screen(), PictureOf(0));
}

// A stream that stopped would start again from the beginning: paused, it plays on silenced.
TEST_F(ViewerKeysTest, PausedStreamedMusicIsSilencedAndGetsItsVolumeBack)
{
    WriteShowFolder(m_dir.Path().string(), kPictures, kCycle);
    lumivane::ShowFormat format;
    format.pictures = kPictures;
    format.cycleSteps = kCycle;
    m_wnd = std::make_unique<DxWnd>();
    m_wnd->SetFolder(m_dir.Path().string());
    m_wnd->SetFormat(format);
    m_wnd->SetStreamMusic(TRUE);
    ASSERT_TRUE(m_wnd->Create(TRUE)) << m_wnd->GetFailure();
    Steps(kCycle + 2);  // faded in by now
    LONG before = 1, paused = 1, after = 1;
    ASSERT_TRUE(m_wnd->GetMusic().GetVolume(&before));
    ASSERT_GT(before, DxWnd::SILENCE);
    Press(VK_SPACE);
    Steps(5);
    ASSERT_TRUE(m_wnd->GetMusic().GetVolume(&paused));
    EXPECT_EQ(paused, DxWnd::SILENCE);
    EXPECT_TRUE(MusicStatus() & DSBSTATUS_PLAYING);
    Press(VK_SPACE);
    ASSERT_TRUE(m_wnd->GetMusic().GetVolume(&after));
    EXPECT_EQ(after, before);
}

TEST_F(ViewerKeysTest, RightAndLeftBringInTheNextAndThePreviousPictureWithTheirWipe)
{
    DxWnd& wnd = MakeFiveShow();
    // Left before the first picture does nothing.
    Steps(3);
    Press(VK_LEFT);
    EXPECT_EQ(Screen(), Black());
    EXPECT_EQ(wnd.GetShownPicture(), -1);
    EXPECT_EQ(wnd.GetFrame(), 4);

    // Right in the black cycle: s00.pcx is wiped in at once, its cycle starting with the press.
    Press(VK_RIGHT);
    EXPECT_EQ(wnd.GetShownPicture(), 0);
    EXPECT_EQ(wnd.GetFrame(), 1);
    EXPECT_EQ(Screen(), Black()) << "the band enters above the top edge";
    Steps(kWipe);
    EXPECT_EQ(Screen(), PictureOf(0));
    EXPECT_TRUE(MusicStatus() & DSBSTATUS_PLAYING) << "a jump out of the black cycle still starts the music";
    LONG volume = 1;
    ASSERT_TRUE(wnd.GetMusic().GetVolume(&volume));
    EXPECT_EQ(volume, 0);

    // Right half-way through s01.pcx's wipe: s01.pcx is put up whole, s02.pcx wiped in over it.
    Steps(kCycle - kWipe - 1 + 5);
    ASSERT_EQ(wnd.GetShownPicture(), 1);
    Press(VK_RIGHT);
    EXPECT_EQ(wnd.GetShownPicture(), 2);
    EXPECT_EQ(Screen(), PictureOf(1));
    Steps(kWipe);
    EXPECT_EQ(Screen(), PictureOf(2));

    // Left brings s01.pcx back in the same way, and the show goes on to s02.pcx after it.
    Press(VK_LEFT);
    EXPECT_EQ(wnd.GetShownPicture(), 1);
    EXPECT_EQ(Screen(), PictureOf(2));
    Steps(kWipe);
    EXPECT_EQ(Screen(), PictureOf(1));
    Steps(kCycle - kWipe - 1);
    Steps(kWipe + 1);
    EXPECT_EQ(wnd.GetShownPicture(), 2);
    EXPECT_EQ(Screen(), PictureOf(2));

    // Both ends wrap round: Left from s00.pcx is the last picture, Right from it s00.pcx.
    for (int i = 0; i < 3; ++i) {
        Press(VK_LEFT);
        Steps(1);
    }
    EXPECT_EQ(wnd.GetShownPicture(), kPictures - 1);
    Press(VK_RIGHT);
    EXPECT_EQ(wnd.GetShownPicture(), 0);
    EXPECT_EQ(Screen(), PictureOf(kPictures - 1));

    // Two presses that no step sees apart are one.
    Steps(1);
    Press(VK_RIGHT);
    Press(VK_RIGHT);
    EXPECT_EQ(wnd.GetShownPicture(), 1);
}

TEST_F(ViewerKeysTest, WhilePausedRightAndLeftPutThePictureUpAtOnceAndTheShowStaysPaused)
{
    DxWnd& wnd = MakeFiveShow();
    Steps(kCycle + 3);
    Press(VK_SPACE);
    Press(VK_RIGHT);
    EXPECT_TRUE(wnd.IsPaused());
    EXPECT_EQ(Screen(), PictureOf(1));
    Press(VK_LEFT);
    Steps(1);
    Press(VK_LEFT);
    EXPECT_EQ(wnd.GetShownPicture(), kPictures - 1);
    EXPECT_EQ(Screen(), PictureOf(kPictures - 1));
    Steps(5);
    EXPECT_EQ(Screen(), PictureOf(kPictures - 1));
    EXPECT_FALSE(MusicStatus() & DSBSTATUS_PLAYING);

    // Resumed, the picture is held to the end of its cycle and s00.pcx comes next.
    Press(VK_SPACE);
    EXPECT_EQ(wnd.GetFrame(), kWipe + 1);
    Steps(kCycle - kWipe - 1);
    EXPECT_EQ(wnd.GetShownPicture(), 0);
    EXPECT_EQ(wnd.GetFrame(), 0);
}

}  // namespace
}  // namespace fennic::test
