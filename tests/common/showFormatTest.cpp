// The show's format: its steps and names for any length and pace, and the format file read back or refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/showFormat.h"
#include "tests/support/testFiles.h"

namespace {

using lumivane::FormatFile;
using lumivane::ShowFormat;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(ShowFormat, ClassicShowKeepsItsNumbers)
{
    const ShowFormat classic;
    EXPECT_TRUE(classic.IsClassic());
    EXPECT_EQ(classic.pictures, 21);
    EXPECT_EQ(classic.cycleSteps, 87);
    EXPECT_EQ(classic.WipeSteps(), 60);
    EXPECT_EQ(classic.MusicRestartStep(), 30);
    EXPECT_EQ(classic.LoadStep(), 86);
    EXPECT_EQ(classic.TurnSteps(), 1914);
    EXPECT_EQ(classic.RepeatSteps(), 21 * 87);
    EXPECT_DOUBLE_EQ(classic.CycleSeconds(), 4.35);
    EXPECT_EQ(classic.WholeStep(0), 87 + 86);
    EXPECT_EQ(classic.WholeStep(20), 1913);  // the turn's last step
    EXPECT_EQ(classic.PictureName(0), "s00.pcx");
    EXPECT_EQ(classic.PictureName(20), "s20.pcx");
    EXPECT_EQ(classic.PictureRange(), "s00.pcx to s20.pcx");
}

TEST(ShowFormat, NamesTakeAsManyDigitsAsTheLastPictureNeeds)
{
    struct Case {
        int pictures;
        std::string first, last;
    } cases[] = {
        {1, "s00.pcx", "s00.pcx"},       {100, "s00.pcx", "s99.pcx"},     {101, "s000.pcx", "s100.pcx"},
        {1000, "s000.pcx", "s999.pcx"},  {1001, "s0000.pcx", "s1000.pcx"}, {10000, "s0000.pcx", "s9999.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        ShowFormat format;
        format.pictures = c.pictures;
        EXPECT_EQ(format.PictureName(0), c.first);
        EXPECT_EQ(format.PictureName(c.pictures - 1), c.last);
    }
}

TEST(ShowFormat, ShorterCyclesKeepTheClassicSharesOfWipeAndMusicRestart)
{
    struct Case {
        int cycleSteps, wipe, restart;
    } cases[] = {{20, 13, 6}, {50, 34, 17}, {86, 59, 29}, {87, 60, 30}, {200, 60, 30}, {72000, 60, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycleSteps);
        ShowFormat format;
        format.cycleSteps = c.cycleSteps;
        EXPECT_EQ(format.WipeSteps(), c.wipe);
        EXPECT_EQ(format.MusicRestartStep(), c.restart);
        EXPECT_LT(format.WipeSteps(), format.cycleSteps) << "a cycle holds its picture whole at least once";
    }
}

TEST(ShowFormat, SecondsBecomeWholeStepsWithinTheRange)
{
    struct Case {
        double seconds;
        int steps;
    } cases[] = {{4.35, 87}, {2.5, 50}, {1.0, 20}, {0.97, 0}, {0.5, 0}, {3600, 72000}, {3601, 0}, {2.52, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(lumivane::CycleStepsForSeconds(c.seconds), c.steps);
    }
}

TEST(ShowFormatFile, TextIsReadBackAndCommentsAndBlanksAreAllowed)
{
    ShowFormat written;
    written.pictures = 57;
    written.cycleSteps = 50;
    ShowFormat read;
    std::string error;
    ASSERT_TRUE(lumivane::ParseShowFormat(lumivane::ShowFormatText(written), read, error)) << error;
    EXPECT_EQ(read.pictures, 57);
    EXPECT_EQ(read.cycleSteps, 50);

    ASSERT_TRUE(lumivane::ParseShowFormat("; made by hand\r\n[show]\r\n\r\n  pictures=300 \r\n", read, error)) << error;
    EXPECT_EQ(read.pictures, 300);
    EXPECT_EQ(read.cycleSteps, 87) << "the classic pace when none is given";
}

TEST(ShowFormatFile, BadTextIsRefusedWithTheLineAndTheFormatIsLeftAlone)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"no number of pictures", "steps-per-picture = 50\n", "it gives no number of pictures"},
        {"empty", "", "it gives no number of pictures"},
        {"pictures without a value", "pictures =\n", "line 1: pictures must be a whole number from 1 to 10000, not \"\""},
        {"no pictures", "pictures = 0\n", "line 1: pictures must be a whole number from 1 to 10000, not \"0\""},
        {"too many pictures", "pictures = 10001\n", "from 1 to 10000, not \"10001\""},
        {"negative", "pictures = -3\n", "not \"-3\""},
        {"a fraction", "pictures = 2.5\n", "not \"2.5\""},
        {"digits beyond any int", "pictures = 99999999999999999999\n", "not \"99999999999999999999\""},
        {"steps too few", "pictures = 4\nsteps-per-picture = 19\n",
         "line 2: steps-per-picture must be a whole number of 50 ms steps from 20 to 72000, not \"19\""},
        {"given twice", "pictures = 4\npictures = 5\n", "line 2: pictures is given twice"},
        {"unknown setting", "# x\npicture = 4\n", "line 2: unknown setting \"picture\""},
        {"not a setting", "pictures 4\n", "line 1: \"pictures 4\" is not a setting (NAME = VALUE)"},
        {"binary", std::string("PK\x03\x04\0\0pictures = 4", 18), "it is not a text file"},
        {"too long", "pictures = 4\n" + std::string(5000, '#') + "\n", "too long for a format file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowFormat format;
        format.pictures = 7;
        std::string error;
        EXPECT_FALSE(lumivane::ParseShowFormat(c.text, format, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(format.pictures, 7);
    }
}

TEST(ShowFormatFile, FolderWithoutOneIsTheClassicShowAndOneInAnyCaseIsRead)
{
    fennic::test::ScratchDir dir;
    ShowFormat format;
    format.pictures = 3;
    std::string error;
    EXPECT_EQ(lumivane::ReadShowFormat(dir.Path().string(), format, error), FormatFile::None);
    EXPECT_EQ(format.pictures, 3) << "left alone";

    WriteText(dir.Path() / "SHOW.INI", "pictures = 57\nsteps-per-picture = 50\n");
    ASSERT_EQ(lumivane::ReadShowFormat(dir.Path().string(), format, error), FormatFile::Read) << error;
    EXPECT_EQ(format.pictures, 57);
    EXPECT_EQ(format.cycleSteps, 50);
}

TEST(ShowFormatFile, OneThatCannotBeUsedNamesItselfItsFolderAndTheMend)
{
    fennic::test::ScratchDir dir;
    const std::string folder = dir.Path().string();
    ShowFormat format;
    std::string error;

    WriteText(dir.Path() / "show.ini", "pictures = 0\n");
    EXPECT_EQ(lumivane::ReadShowFormat(folder, format, error), FormatFile::Bad);
    EXPECT_EQ(error, "show.ini in the folder \"" + folder +
                         "\" cannot be used: line 1: pictures must be a whole number from 1 to 10000, not \"0\"; "
                         "mend it, or remove it to show the classic 21 pictures");

    // A FIFO in its place is refused at once, never waited on.
    std::filesystem::remove(dir.Path() / "show.ini");
    ASSERT_TRUE(fennic::test::MakeFifo(dir.File("show.ini")));
    EXPECT_EQ(lumivane::ReadShowFormat(folder, format, error), FormatFile::Bad);
    EXPECT_NE(error.find("show.ini in the folder \"" + folder + "\" cannot be read ("), std::string::npos) << error;
    EXPECT_TRUE(format.IsClassic());
}

}  // namespace
