// The trace channel keeps bytes exactly, captures nest, and CP949 converts for UTF-8 terminals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/afx/afxDebug.h"
#include "platform/win32/debugOutput.h"
#include "tests/support/testFiles.h"

using fennic::trace::Capture;

TEST(Trace, CaptureKeepsEveryByteAndSplitsLines)
{
    Capture capture;
    TRACE("Fennic> %s %d\n", "one", 1);
    OutputDebugStringA("\xc3\xb3\xb8\xae\n");  // CP949 bytes stay bytes
    OutputDebugStringA("no newline");
    EXPECT_EQ(capture.Text(), "Fennic> one 1\n\xc3\xb3\xb8\xae\nno newline");
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[1], "\xc3\xb3\xb8\xae\n");
    EXPECT_EQ(capture.Lines()[2], "no newline");
}

TEST(Trace, NestedCapturesSeeOnlyTheirOwnLifetime)
{
    Capture outer;
    TRACE("a\n");
    {
        Capture inner;
        TRACE("b\n");
        EXPECT_EQ(inner.Text(), "b\n");
    }
    EXPECT_EQ(outer.Text(), "a\nb\n");
}

TEST(Trace, LongLinesAreCutAt512Characters)
{
    Capture capture;
    std::string longText(600, 'x');
    TRACE("%s", longText.c_str());
    EXPECT_EQ(capture.Text(), std::string(511, 'x'));
}

TEST(Trace, FileDestinationReceivesTheRawBytes)
{
    fennic::test::ScratchDir dir;
    const std::string path = dir.File("trace.txt");
    ASSERT_TRUE(fennic::trace::SetDestination(path));
    OutputDebugStringA("Fennic> \xc3\xb3\xb8\xae\n");
    ASSERT_TRUE(fennic::trace::SetDestination(""));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Fennic> \xc3\xb3\xb8\xae\n");
}

TEST(Trace, UnwritableFileIsRefused)
{
    EXPECT_FALSE(fennic::trace::SetDestination("/nonexistent-folder/trace.txt"));
    EXPECT_TRUE(fennic::trace::SetDestination(""));
}

TEST(Trace, Cp949ConvertsToUtf8AndKeepsStrayBytes)
{
    // "처리" in CP949 is C3 B3 B8 AE; in UTF-8 it is EC B2 98 EB A6 AC.
    EXPECT_EQ(fennic::trace::Cp949ToUtf8("> \xc3\xb3\xb8\xae."), "> \xec\xb2\x98\xeb\xa6\xac.");
    EXPECT_EQ(fennic::trace::Cp949ToUtf8("plain"), "plain");
    EXPECT_EQ(fennic::trace::Cp949ToUtf8(std::string("a\xff", 2)), std::string("a\xff", 2));
}

#ifdef _DEBUG
TEST(AssertDeathTest, FailedAssertionNamesExpressionFileAndLine)
{
    EXPECT_DEATH(ASSERT(1 + 1 == 3), "Assertion failed: 1 \\+ 1 == 3, file .*traceTest.cpp, line [0-9]+");
}
#else
TEST(Assert, ReleaseBuildsDoNotEvaluateTheExpression)
{
    int evaluated = 0;
    ASSERT(++evaluated == 100);
    EXPECT_EQ(evaluated, 0);
}
#endif
