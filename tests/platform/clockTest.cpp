// The virtual clock moves only when read or waited for, wraps in 32 bits and tells its listeners.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/clock.h"
#include "platform/win32/winTypes.h"

namespace vc = fennic::backend::virtual_clock;

class VirtualClockTest : public testing::Test {
protected:
    void SetUp() override { vc::Reset(); }
    void TearDown() override { vc::Reset(); }
};

TEST_F(VirtualClockTest, EachReadAdvancesByTheReadStep)
{
    EXPECT_EQ(fennic::backend::ClockTicks(), 1u);
    EXPECT_EQ(fennic::backend::ClockTicks(), 2u);
    vc::SetReadStep(0);
    EXPECT_EQ(fennic::backend::ClockTicks(), 2u);
    fennic::backend::ClockSleep(50);
    EXPECT_EQ(fennic::backend::ClockTicks(), 52u);
    EXPECT_EQ(vc::Elapsed(), 52u);
}

TEST_F(VirtualClockTest, TicksWrapAtThirtyTwoBits)
{
    vc::SetStartTicks(0xFFFFFFF0u);
    vc::SetReadStep(0);
    const DWORD before = fennic::backend::ClockTicks();
    vc::Advance(0x20);
    const DWORD after = fennic::backend::ClockTicks();
    EXPECT_LT(after, before);
    EXPECT_EQ(static_cast<DWORD>(after - before), 0x20u);
}

TEST_F(VirtualClockTest, ListenersHearEveryAdvanceUntilRemoved)
{
    std::vector<std::uint64_t> heard;
    auto listener = [](void* context, std::uint64_t elapsed) {
        static_cast<std::vector<std::uint64_t>*>(context)->push_back(elapsed);
    };
    const int id = vc::AddListener(listener, &heard);
    fennic::backend::ClockTicks();
    vc::Advance(10);
    vc::Advance(0);  // no time passes, nothing to hear
    vc::RemoveListener(id);
    vc::Advance(5);
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{1, 11}));
}
