// Plain pages: size, rows without gaps, re-creation and release.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/fxPage.h"

TEST(Page, CreateGivesARowMajorBufferOfTheWholeSize)
{
    FxPage page;
    EXPECT_EQ(page.Lock(), nullptr);
    ASSERT_TRUE(page.Create(640, 480, 16));
    EXPECT_EQ(page.GetWidth(), 640);
    EXPECT_EQ(page.GetHeight(), 480);
    EXPECT_EQ(page.GetBits(), 16);
    BYTE* bits = page.Lock();
    ASSERT_NE(bits, nullptr);
    std::memset(bits, 0x5A, 614400);  // the sanitizer build catches a short buffer
    page.Unlock();
    EXPECT_EQ(page.Lock(), bits);
    EXPECT_EQ(bits[614399], 0x5A);
    page.Unlock();
}

TEST(Page, CreateAgainReplacesTheBuffer)
{
    FxPage page;
    ASSERT_TRUE(page.Create(16, 16, 8));
    ASSERT_TRUE(page.Create(3, 5, 24));  // the first buffer is freed: the leak checker would see it
    EXPECT_EQ(page.GetWidth(), 3);
    EXPECT_EQ(page.GetHeight(), 5);
    EXPECT_EQ(page.GetBits(), 24);
    std::memset(page.Lock(), 0, 3 * 5 * 3);
    page.Unlock();
}

TEST(Page, FreeTwiceIsHarmlessAndLockThenGivesNull)
{
    FxPage page;
    ASSERT_TRUE(page.Create(640, 480, 16));
    page.Free();
    EXPECT_EQ(page.Lock(), nullptr);
    page.Unlock();
    page.Free();
    EXPECT_EQ(page.Lock(), nullptr);
}

TEST(Page, SizeThatCannotBeAddressedIsRefusedAndLeavesThePageEmpty)
{
    FxPage page;
    ASSERT_TRUE(page.Create(4, 4, 16));
    EXPECT_FALSE(page.Create(0x7FFFFFFF, 0x7FFFFFFF, 32));
    EXPECT_EQ(page.Lock(), nullptr);
    EXPECT_EQ(page.GetWidth(), 0);
    EXPECT_EQ(page.GetHeight(), 0);
}
