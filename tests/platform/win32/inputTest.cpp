// Keys, the cursor counter and the tick count over the headless backend.
#include <gtest/gtest.h>

#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessInput.h"
#include "platform/backend/input.h"
#include "platform/win32/input.h"

namespace {

namespace vc = fennic::backend::virtual_clock;
namespace keys = fennic::backend::scripted_keys;

class InputTest : public testing::Test {
protected:
    void SetUp() override
    {
        vc::Reset();
        keys::Reset();
    }
    void TearDown() override
    {
        vc::Reset();
        keys::Reset();
    }
};

TEST_F(InputTest, ScriptedKeysAreDownOnlyWhileHeld)
{
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    keys::SetKey(VK_ESCAPE, true);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_SPACE), 0);
    keys::SetKey(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(InputTest, AHoldFollowsVirtualTime)
{
    keys::HoldBetween(VK_ESCAPE, 100, 150);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    vc::Advance(100);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    vc::Advance(49);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
    vc::Advance(1);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(InputTest, ReleasingEndsOnlyTheHoldInForce)
{
    keys::HoldBetween(VK_ESCAPE, 500);
    keys::SetKey(VK_ESCAPE, true);
    keys::SetKey(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    vc::Advance(500);
    EXPECT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
}

TEST_F(InputTest, TheCursorCounterHidesBelowZero)
{
    int start = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    EXPECT_EQ(fennic::backend::CursorVisible(), start >= 0);
    int count = start;
    while (count >= 0)
        count = ShowCursor(FALSE);
    EXPECT_EQ(count, -1);
    EXPECT_FALSE(fennic::backend::CursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(fennic::backend::CursorVisible());  // one show does not undo two hides
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(fennic::backend::CursorVisible());
}

TEST_F(InputTest, TheTickCountWrapsInThirtyTwoBits)
{
    vc::SetStartTicks(0xFFFFFFF0u);
    vc::SetReadStep(0);
    DWORD before = GetTickCount();
    vc::Advance(0x20);
    DWORD after = GetTickCount();
    EXPECT_LT(after, before);
    EXPECT_EQ(after - before, 0x20u);
}

}  // namespace
