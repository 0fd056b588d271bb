// The progress line: its text, and that it is drawn only where asked and ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "common/progress.h"

namespace {

std::string ReadBack(std::FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, TextGivesStepsShareAndTimes)
{
    struct Case {
        long long done, total;
        std::string extra;
        double elapsed;
        std::string text;
    } cases[] = {
        {0, 1914, "", 0.0, "run: 0 of 1914 steps (0%), 0:00 elapsed"},
        {957, 1914, "957 frames written", 30.0, "run: 957 of 1914 steps (50%), 957 frames written, 0:30 elapsed, 0:30 left"},
        {100, 1000, "", 65.0, "run: 100 of 1000 steps (10%), 1:05 elapsed, 9:45 left"},
        {1, 3, "", 1800.0, "run: 1 of 3 steps (33%), 30:00 elapsed, 1:00:00 left"},
        {1914, 1914, "", 59.6, "run: 1914 of 1914 steps (100%), 1:00 elapsed"},
        {42, 0, "", 2.0, "run: 42 steps, 0:02 elapsed"},   // no total known
        {5, 3, "", 2.0, "run: 5 of 3 steps (100%), 0:02 elapsed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress::FormatLine("run", c.done, c.total, c.extra, c.elapsed), c.text);
    EXPECT_EQ(progress::FormatLine("", 1, 2, "", 0), "1 of 2 steps (50%), 0:00 elapsed, 0:00 left");
}

TEST(ProgressLine, DurationsRoundToTheSecond)
{
    EXPECT_EQ(progress::FormatDuration(-4), "0:00");
    EXPECT_EQ(progress::FormatDuration(59.4), "0:59");
    EXPECT_EQ(progress::FormatDuration(59.5), "1:00");
    EXPECT_EQ(progress::FormatDuration(3599.4), "59:59");
    EXPECT_EQ(progress::FormatDuration(3600), "1:00:00");
    EXPECT_EQ(progress::FormatDuration(std::numeric_limits<double>::infinity()), "0:00");
}

TEST(ProgressLine, NotATerminalGetsNothing)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        progress::Line line(file, "run", 10);
        EXPECT_FALSE(line.Shown());
        for (int done = 0; done <= 10; ++done)
            line.Update(done, "x");
    }
    EXPECT_EQ(ReadBack(file), "");
    std::fclose(file);
}

TEST(ProgressLine, DrawnInPlaceWipingLongerTextAndEndedOnce)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        progress::Line line(file, "run", 10, true, std::chrono::milliseconds(0));
        line.Update(1, "a long extra text");
        line.Update(10);
        line.Finish();
        line.Update(10);  // after the end: nothing more
    }
    std::string first = "\rrun: 1 of 10 steps (10%), a long extra text, 0:00 elapsed, 0:00 left";
    std::string second = "run: 10 of 10 steps (100%), 0:00 elapsed";
    std::string expected = first + "\r" + second + std::string(first.size() - 1 - second.size(), ' ') + "\n";
    EXPECT_EQ(ReadBack(file), expected);
    std::fclose(file);
}

TEST(ProgressLine, RedrawsAreThinnedButTheLastStepIsAlwaysDrawn)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        progress::Line line(file, "run", 1000, true, std::chrono::hours(1));
        for (int done = 0; done <= 1000; ++done)
            line.Update(done);
    }
    std::string text = ReadBack(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 2) << text;
    EXPECT_NE(text.find("1000 of 1000 steps (100%)"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    std::fclose(file);
}

}  // namespace
