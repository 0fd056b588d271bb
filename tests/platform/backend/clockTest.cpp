// The virtual clock moves only when read or waited for, wraps in 32 bits and tells its listeners.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/win32/winTypes.h"

namespace vc = fennic::backend::virtual_clock;

class VirtualClockTest : public testing::Test {
protected:
    void SetUp() override { vc::Reset(); }
    void TearDown() override { vc::Reset(); }
};

TEST_F(VirtualClockTest, EachReadAdvancesByTheReadStep)
{
    EXPECT_EQ(fennic::backend::ClockTicks(), 0u) << "no time passes before the first read";
    EXPECT_EQ(fennic::backend::ClockTicks(), 1u);
    EXPECT_EQ(fennic::backend::ClockTicks(), 2u);
    vc::SetReadStep(0);
    EXPECT_EQ(fennic::backend::ClockTicks(), 2u);
    fennic::backend::ClockSleep(50);
    EXPECT_EQ(fennic::backend::ClockTicks(), 52u);
    EXPECT_EQ(vc::Elapsed(), 52u);
}

// A wait for 50 ms that begins with a read, as the frame step's does, spans 50 ms, not 51, when a
// present ends it: the next step starts where this one ended.
TEST_F(VirtualClockTest, AStepEndedByAPresentSpansItsWaitExactly)
{
    for (int step = 0; step < 3; ++step) {
        const std::uint32_t start = fennic::backend::ClockTicks();
        EXPECT_EQ(start, 50u * step);
        while (fennic::backend::ClockTicks() - start < 50u) {
        }
        vc::EndStep();
    }
    EXPECT_EQ(vc::Elapsed(), 150u);
    EXPECT_EQ(fennic::backend::ClockTicks(), 150u);
    EXPECT_EQ(fennic::backend::ClockTicks(), 151u) << "only the first read after a present holds";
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

// Sleeping until a tick stops one virtual millisecond short of it (the rest is the caller's to spin),
// also across the wrap, and a tick already reached or one just ahead costs no time.
TEST_F(VirtualClockTest, SleepUntilATickStopsOneMillisecondShortOfIt)
{
    struct Case {
        std::uint32_t start;
        std::uint32_t tick;
        std::uint64_t elapsed;
    };
    const Case cases[] = {
        {0, 50, 49},                       // ahead
        {0xFFFFFFF0u, 0x00000020u, 0x2F},  // ahead across the wrap
        {100, 101, 0},                     // the next tick: nothing to sleep
        {100, 100, 0},                     // reached
        {100, 60, 0},                      // past
        {0x00000010u, 0xFFFFFFF0u, 0},     // past across the wrap
    };
    for (const Case& c : cases) {
        vc::Reset();
        vc::SetStartTicks(c.start);
        vc::SetReadStep(0);
        fennic::backend::ClockSleepUntil(c.tick);
        EXPECT_EQ(vc::Elapsed(), c.elapsed) << "from " << c.start << " until " << c.tick;
    }
}

TEST_F(VirtualClockTest, ListenersHearEveryAdvanceUntilRemoved)
{
    std::vector<std::uint64_t> heard;
    auto listener = [](void* context, std::uint64_t elapsed) {
        static_cast<std::vector<std::uint64_t>*>(context)->push_back(elapsed);
    };
    const int id = vc::AddListener(listener, &heard);
    fennic::backend::ClockTicks();  // the first read of a run gives the time as it is
    fennic::backend::ClockTicks();
    vc::Advance(10);
    vc::Advance(0);  // no time passes, nothing to hear
    vc::RemoveListener(id);
    vc::Advance(5);
    EXPECT_EQ(heard, (std::vector<std::uint64_t>{1, 11}));
}

// The clock's wait: a limited wait moves virtual time itself, 1 ms a step, without the caller's lock,
// and returns the moment the condition holds.
struct WaitFixture {
    std::mutex lock;
    std::condition_variable changed;
    bool flag = false;
    std::uint64_t raiseAt = 0;  // a listener raises flag once this much time has passed; 0: never
    int asked = 0;
};

bool FlagRaised(void* context)
{
    auto* fixture = static_cast<WaitFixture*>(context);
    ++fixture->asked;
    return fixture->flag;
}

void RaiseWhenDue(void* context, std::uint64_t elapsed)
{
    auto* fixture = static_cast<WaitFixture*>(context);
    if (fixture->raiseAt != 0 && elapsed >= fixture->raiseAt) {
        std::lock_guard<std::mutex> guard(fixture->lock);  // would deadlock if the wait held it
        fixture->flag = true;
        fixture->changed.notify_all();
    }
}

TEST_F(VirtualClockTest, ALimitedWaitMovesTimeUntilTheConditionHoldsOrTheLimitIsSpent)
{
    struct Case {
        std::uint64_t raiseAt;
        std::uint32_t timeout;
        bool ready;
        std::uint64_t elapsed;
    };
    for (const Case& c : {Case{30, 100, true, 30}, Case{0, 40, false, 40}, Case{0, 0, false, 0}, Case{5, 5, true, 5}}) {
        vc::Reset();
        WaitFixture fixture;
        fixture.raiseAt = c.raiseAt;
        const int id = vc::AddListener(RaiseWhenDue, &fixture);
        std::unique_lock<std::mutex> guard(fixture.lock);
        const bool ready = fennic::backend::ClockWaitFor({&guard, &fixture.changed, FlagRaised, &fixture, c.timeout});
        EXPECT_TRUE(guard.owns_lock());
        guard.unlock();
        vc::RemoveListener(id);
        EXPECT_EQ(ready, c.ready) << "raised at " << c.raiseAt << ", limit " << c.timeout;
        EXPECT_EQ(vc::Elapsed(), c.elapsed) << "raised at " << c.raiseAt << ", limit " << c.timeout;
        EXPECT_EQ(fixture.asked, static_cast<int>(c.elapsed) + 1);  // on entry, then after each step
    }
}

TEST_F(VirtualClockTest, AWaitWithoutALimitDoesNotMoveTimeAndEndsWhenAnotherThreadSignals)
{
    WaitFixture fixture;
    std::thread signaller([&fixture] {
        std::lock_guard<std::mutex> guard(fixture.lock);
        fixture.flag = true;
        fixture.changed.notify_all();
    });
    std::unique_lock<std::mutex> guard(fixture.lock);
    EXPECT_TRUE(
        fennic::backend::ClockWaitFor({&guard, &fixture.changed, FlagRaised, &fixture, fennic::backend::kWaitForever}));
    guard.unlock();
    signaller.join();
    EXPECT_EQ(vc::Elapsed(), 0u);
}
