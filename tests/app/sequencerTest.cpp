// The slideshow: the wipe and hold steps against a plain model, the band's edge cases, and the order
// in which pictures come in, wrap around and survive a missing or refused file.
#include "tests/app/showFixture.h"

namespace fennic::test {
namespace {

using SequencerTest = ShowTest;

TEST_F(SequencerTest, CreateStartsBlackAtTheFirstStep)
{
    DxWnd& wnd = MakeShow();
    EXPECT_EQ(wnd.GetFrame(), 0);
    EXPECT_EQ(wnd.GetSlide(), 0);
    std::vector<std::uint16_t> black(640 * 480, 0);
    EXPECT_EQ(Pixels(wnd.GetScreenPage()), black);
    EXPECT_EQ(Pixels(wnd.GetNextPage()), black);
}

TEST_F(SequencerTest, EveryStepOfACycleMatchesThePlainModel)
{
    DxWnd& wnd = MakeShow();
    // An old picture on show and a new one coming, so that every step shows.
    std::vector<std::uint16_t> screen = PictureOf(7);
    std::vector<std::uint16_t> next = PictureOf(8);
    SetPixels(wnd.GetScreenPage(), screen);
    SetPixels(wnd.GetNextPage(), next);
    const std::vector<std::uint16_t> old = screen;

    for (int c = 0; c < 87; ++c) {
        ASSERT_EQ(wnd.GetFrame(), c);
        wnd.ComposeFrame();
        ExpectedStep(screen, next, c, m_layout);
        std::vector<std::uint16_t> shown = Pixels(wnd.GetScreenPage());
        ASSERT_EQ(FirstDifferentRow(shown, screen), -1) << "step " << c;

        switch (c) {
        case 0:
        case 1:
        case 2:  // the band is still above the screen
            EXPECT_EQ(shown, old) << c;
            break;
        case 3:  // the band's two bottom groups reach rows 0 to 5
            EXPECT_NE(FirstDifferentRow(shown, old), -1);
            EXPECT_EQ(std::memcmp(&shown[6 * 640], &old[6 * 640], (480 - 6) * 640 * 2), 0);
            break;
        case 12:  // top 0: no solid copy, band rows 0 to 95
            EXPECT_NE(std::memcmp(&shown[0], &next[0], 640 * 2), 0);
            EXPECT_EQ(std::memcmp(&shown[96 * 640], &old[96 * 640], (480 - 96) * 640 * 2), 0);
            break;
        case 13:  // the solid part begins: rows 0 to 9
            EXPECT_EQ(std::memcmp(&shown[0], &next[0], 10 * 640 * 2), 0);
            EXPECT_NE(std::memcmp(&shown[10 * 640], &next[10 * 640], 640 * 2), 0);
            break;
        case 59:  // rows 0 to 469 solid, 470 to 479 blended
            EXPECT_EQ(std::memcmp(&shown[0], &next[0], 470 * 640 * 2), 0);
            EXPECT_NE(std::memcmp(&shown[470 * 640], &next[470 * 640], 10 * 640 * 2), 0);
            break;
        case 60:  // the first hold step makes the whole page solid
            EXPECT_EQ(shown, next);
            break;
        default:
            break;
        }
        if (c < 86) {
            EXPECT_EQ(wnd.GetFrame(), c + 1);
        }
    }
    // After the last hold step the next picture is loaded and the cycle starts again.
    EXPECT_EQ(wnd.GetFrame(), 0);
    EXPECT_EQ(wnd.GetSlide(), 1);
    EXPECT_EQ(Pixels(wnd.GetNextPage()), PictureOf(0));
    EXPECT_EQ(Pixels(wnd.GetScreenPage()), next);  // loaded after the hold copy, seen from the next step
}

TEST_F(SequencerTest, TheBandRowsCarryTheirLevelsAtTheLastWipeStep)
{
    DxWnd& wnd = MakeShow();
    // A flat old colour and a flat new one: each band row shows its own level plainly.
    std::vector<std::uint16_t> screen(640 * 480, m_layout.Pixel(0, 0, 0));
    std::vector<std::uint16_t> next(640 * 480, m_layout.Pixel(255, 255, 255));
    SetPixels(wnd.GetNextPage(), next);
    SetPixels(wnd.GetScreenPage(), screen);
    for (int c = 0; c < 59; ++c)
        wnd.ComposeFrame();
    std::vector<std::uint16_t> before = Pixels(wnd.GetScreenPage());
    wnd.ComposeFrame();  // c = 59
    std::vector<std::uint16_t> shown = Pixels(wnd.GetScreenPage());
    const int levels[10] = {31, 31, 31, 30, 30, 30, 29, 29, 29, 28};
    for (int row = 0; row < 10; ++row) {
        int y = 470 + row;
        EXPECT_EQ(shown[y * 640 + 5], m_layout.Blend(before[y * 640 + 5], next[y * 640 + 5], levels[row])) << y;
    }
}

TEST_F(SequencerTest, BitsOutsideTheColourMasksComeOutCleared)
{
    DxWnd& wnd = MakeShow();
    std::uint16_t all = 0xFFFF;
    std::uint16_t colour = static_cast<std::uint16_t>(m_layout.masks[0] | m_layout.masks[1] | m_layout.masks[2]);
    SetPixels(wnd.GetScreenPage(), std::vector<std::uint16_t>(640 * 480, all));
    SetPixels(wnd.GetNextPage(), std::vector<std::uint16_t>(640 * 480, all));
    for (int c = 0; c < 4; ++c)
        wnd.ComposeFrame();
    std::vector<std::uint16_t> shown = Pixels(wnd.GetScreenPage());
    EXPECT_EQ(shown[5 * 640], colour);  // level 0: the same colour, passed once through the tables
    EXPECT_EQ(shown[200 * 640], all);   // not reached yet
}

struct Load {
    int slideAfter;  // m_nSlide after the load
    int shows;       // the picture in the incoming page after it
};

TEST_F(SequencerTest, PicturesComeInOrderWrapAfterTwentyAndSurviveBadFiles)
{
    // s05.pcx is missing and s09.pcx is refused by the decoder: the picture before stays.
    DxWnd& wnd = MakeShow({5});
    WriteRejectedPcx(m_dir.File("s09.pcx"));

    std::vector<Load> expected;
    int shown = -1;  // black
    for (int load = 0; load < 23; ++load) {
        int n = load % 21;
        if (n != 5 && n != 9)
            shown = n;
        expected.push_back({(n + 1) % 21, shown});
    }
    for (std::size_t load = 0; load < expected.size(); ++load) {
        for (int c = 0; c < 87; ++c)
            wnd.ComposeFrame();
        ASSERT_EQ(wnd.GetFrame(), 0);
        EXPECT_EQ(wnd.GetSlide(), expected[load].slideAfter) << "load " << load;
        std::vector<std::uint16_t> want =
            expected[load].shows < 0 ? std::vector<std::uint16_t>(640 * 480, 0) : PictureOf(expected[load].shows);
        EXPECT_EQ(Pixels(wnd.GetNextPage()), want) << "load " << load;
    }
}

TEST_F(SequencerTest, AMissingPictureLeavesTheScreenUnchangedForAnotherCycle)
{
    DxWnd& wnd = MakeShow({1});
    for (int c = 0; c < 87 * 2; ++c)  // cycle 1 (black) and cycle 2 (s00 comes in)
        wnd.ComposeFrame();
    std::vector<std::uint16_t> s00 = PictureOf(0);
    ASSERT_EQ(Pixels(wnd.GetScreenPage()), s00);
    for (int c = 0; c < 87; ++c) {  // cycle 3 would bring s01, which is missing
        wnd.ComposeFrame();
        ASSERT_EQ(Pixels(wnd.GetScreenPage()), s00) << c;
    }
    for (int c = 0; c < 87; ++c)
        wnd.ComposeFrame();
    EXPECT_EQ(Pixels(wnd.GetScreenPage()), PictureOf(2));
}

}  // namespace
}  // namespace fennic::test
