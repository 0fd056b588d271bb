// Shows of another length and pace from the folder's show.ini: every picture once a turn in order, the wipe
// and the music's restart shortened with the cycle, --once ending after the turn, and a bad show.ini refused.
#include "tests/app/showFixture.h"

#include <cmath>

#include "app/LumivaneApp.h"
#include "app/folderReport.h"
#include "common/showFormat.h"
#include "platform/dsound/dsound.h"
#include "tests/app/programRun.h"
#include "tests/app/videoFiles.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

using ShowLengthTest = ShowTest;

LONG VolumeOf(DxWnd& wnd)
{
    LONG volume = 12345;
    EXPECT_TRUE(wnd.GetMusic().GetVolume(&volume));
    return volume;
}

TEST_F(ShowLengthTest, FiftySevenPicturesAtTwoAndAHalfSecondsComeInOnceEachInOrder)
{
    DxWnd& wnd = MakeShowOf(57, 50);
    const lumivane::ShowFormat& format = wnd.GetFormat();
    ASSERT_EQ(format.TurnSteps(), 58 * 50);
    ASSERT_EQ(format.WipeSteps(), 34);
    const std::vector<std::uint16_t> black(640 * 480, 0);
    std::vector<std::uint16_t> incoming = black;
    for (long long step = 0; step < format.TurnSteps(); ++step) {
        wnd.UpdateFrame();
        const int cycle = static_cast<int>(step / 50), c = static_cast<int>(step % 50);
        if (c == 0 && cycle > 0)
            incoming = PictureOf(cycle - 1);
        if (c == 33) {  // the wipe's last step: the band still lies over the bottom rows
            ASSERT_EQ(FirstDifferentRow(Pixels(wnd.GetScreenPage()), incoming), cycle == 0 ? -1 : 33 * 600 / 34 - 120)
                << "cycle " << cycle;
        }
        if (c == 34 || c == 49) {  // held whole from the first hold step to the cycle's last
            ASSERT_EQ(Pixels(wnd.GetScreenPage()), incoming) << "cycle " << cycle << " step " << c;
        }
    }
    EXPECT_EQ(wnd.GetSlide(), 1) << "the turn ends by reading s00.pcx again";
    EXPECT_EQ(wnd.GetFrame(), 0);
}

TEST_F(ShowLengthTest, TheMusicRestartsAtTheCyclesShareOfStepThirty)
{
    // Three pictures of 40 steps: the restart comes at step 13, in the black cycle and in the one that
    // brings in the last picture (the fourth).
    DxWnd& wnd = MakeShowOf(3, 40);
    ASSERT_EQ(wnd.GetFormat().MusicRestartStep(), 13);
    std::vector<LONG> volumes;
    std::vector<DWORD> statuses;
    for (int step = 0; step < 40 * 5; ++step) {
        wnd.UpdateFrame();
        volumes.push_back(VolumeOf(wnd));
        DWORD status = 0;
        wnd.GetMusic().GetStatus(&status);
        statuses.push_back(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    }
    EXPECT_EQ(volumes[12], -10000);
    EXPECT_EQ(statuses[12], DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << "still the silent loop";
    EXPECT_EQ(volumes[13], -10000);
    EXPECT_EQ(statuses[13], DSBSTATUS_PLAYING) << "restarted, played once";
    EXPECT_EQ(volumes[14], -5000);
    EXPECT_EQ(volumes[39], -1);
    for (int step = 40; step < 120; ++step)
        ASSERT_EQ(volumes[step], -1) << step;  // the cycles of s00 and s01 leave the music alone
    LONG v = -1;
    for (int c = 0; c < 40; ++c) {  // s02 comes in: fade out, restart at 13, halve
        if (c < 13)
            v -= static_cast<LONG>(std::sqrt(static_cast<double>(v + 10000)));
        else if (c > 13 && v < 0)
            v += -v / 2;
        EXPECT_EQ(volumes[120 + c], v) << c;
    }
    EXPECT_EQ(volumes[120], -100);
    for (int step = 160; step < 200; ++step)
        ASSERT_EQ(volumes[step], -1) << step;  // s00 again: the music plays on
}

TEST_F(ShowLengthTest, OnceEndsAfterTheTurnOfTheFolderFormat)
{
    WriteShowFolder(m_dir.Path().string(), 5, 20);
    lumivane::ShowFormat format;
    std::string error;
    ASSERT_EQ(lumivane::ReadShowFormat(m_dir.Path().string(), format, error), lumivane::FormatFile::Read);
    struct Case {
        long long steps, ran;
    } cases[] = {{-1, 6 * 20}, {50, 50}, {1000, 6 * 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ShowOptions options;
        options.folder = m_dir.Path().string();
        options.once = true;
        options.steps = c.steps;
        options.quiet = true;
        LumivaneApp app;
        app.SetOptions(options);
        app.SetFormat(format);
        EXPECT_EQ(app.GetStepLimit(), c.ran);
        char name[] = "lumivane";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 0);
        EXPECT_EQ(app.GetStepCount(), c.ran);
    }
}

TEST_F(ShowLengthTest, TheFolderReportLooksAtEveryPictureTheFormatNamesAndSumsUpBeyondTwenty)
{
    std::vector<int> missing;
    for (int n = 100; n < 130; ++n)
        missing.push_back(n);
    WriteShowFolder(m_dir.Path().string(), 130, 20, missing);
    lumivane::ShowFormat format;
    std::string error;
    ASSERT_EQ(lumivane::ReadShowFormat(m_dir.Path().string(), format, error), lumivane::FormatFile::Read);
    const std::vector<std::string> problems = PictureProblems(m_dir.Path().string(), format);
    ASSERT_EQ(problems.size(), kMaxPictureProblems + 1);
    EXPECT_EQ(problems.front(), "s100.pcx is missing; the picture before it stays up");
    EXPECT_EQ(problems[kMaxPictureProblems - 1], "s119.pcx is missing; the picture before it stays up");
    EXPECT_EQ(problems.back(), "and 10 more pictures are missing or cannot be shown");
}

// The program itself: a show.ini it cannot use stops the start with exit 1 and says how to mend it; one it
// can use sets the length of --once and of a capture.
TEST_F(ShowLengthTest, TheProgramRefusesABadFormatFileAndFollowsAGoodOne)
{
    fennic::test::ScratchDir out;
    const std::string folder = m_dir.Path().string();
    WriteShowFolder(folder, 3, 20);
    const struct {
        const char* name;
        std::string text;
        std::string says;
    } bad[] = {
        {"no picture number", "steps-per-picture = 20\n",
         "it gives no number of pictures (a line such as \"pictures = 21\" is needed)"},
        {"no pictures", "pictures = 0\n", "line 1: pictures must be a whole number from 1 to 10000, not \"0\""},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "it is not a text file"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        WriteFileBytes((m_dir.Path() / "show.ini").string(), std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
        std::string output;
        EXPECT_EQ(RunShow("--headless --once --capture " + Quote((out.Path() / c.name).string()) + " " + Quote(folder),
                          &output),
                  1);
        EXPECT_EQ(output, "lumivane: show.ini in the folder \"" + folder + "\" cannot be used: " + c.says +
                              "; mend it, or remove it to show the classic 21 pictures\n");
        EXPECT_FALSE(fs::exists(out.Path() / c.name / FrameName(0))) << "no step ran";
    }

    WriteShowFolder(folder, 3, 20);
    std::string output;
    ASSERT_EQ(RunShow("--headless --once --quiet --capture " + Quote(out.Path().string()) + " " + Quote(folder),
                      &output),
              0)
        << output;
    EXPECT_TRUE(fs::exists(out.Path() / FrameName(79)));
    EXPECT_FALSE(fs::exists(out.Path() / FrameName(80))) << "one turn: the black cycle and three of 20 steps";

    // A video is one turn of the show too.
    if (FfprobeProgram().empty())
        GTEST_SKIP() << "ffprobe is not installed (it is in scripts/packages.txt)";
    const std::string video = (out.Path() / "turn.mkv").string();
    ASSERT_EQ(RunShow("--headless --quiet --export " + Quote(video) + " " + Quote(folder), &output), 0) << output;
    EXPECT_NEAR(ProbeDuration(video), 80 * 0.05, 0.05);
}

}  // namespace
}  // namespace fennic::test
