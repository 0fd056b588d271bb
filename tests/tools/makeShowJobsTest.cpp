// The show maker's memory budget: jobs share it, a job waits for room rather than fails, a job larger
// than the whole budget runs alone; and the --memory sizes it reads.
#include <gtest/gtest.h>

#include <thread>

#include "tools/makeshow/jobs.h"

namespace {

using makeshow::MemoryBudget;

TEST(MakeShowJobs, JobsShareTheBudgetAndOneLargerThanItRunsAlone)
{
    MemoryBudget budget(1000);
    std::uint64_t first = 0, second = 0, taken = 0;
    ASSERT_TRUE(budget.TryTake(600, &first));
    EXPECT_FALSE(budget.TryTake(600, &taken)) << "no room beside the first";
    ASSERT_TRUE(budget.TryTake(400, &second));
    EXPECT_EQ(budget.Held(), 1000u);
    budget.Give(second);
    // Larger than the whole budget: only with no other job, and then as the whole budget.
    EXPECT_FALSE(budget.TryTake(5000, &taken));
    budget.Give(first);
    ASSERT_TRUE(budget.TryTake(5000, &taken));
    EXPECT_EQ(taken, 1000u);
    EXPECT_FALSE(budget.TryTake(1, &second)) << "nothing beside a job that runs alone";
    budget.Give(taken);
    EXPECT_EQ(budget.Held(), 0u);
}

TEST(MakeShowJobs, AJobWithoutRoomWaitsUntilAnotherGivesItBack)
{
    MemoryBudget budget(1000);
    const std::uint64_t held = budget.Take(700);
    std::uint64_t got = 0;
    std::thread waiting([&] { got = budget.Take(700); });
    // However long it has waited, it cannot have the room while it is held.
    std::uint64_t probe = 0;
    EXPECT_FALSE(budget.TryTake(700, &probe));
    budget.Give(held);
    waiting.join();
    EXPECT_EQ(got, 700u);
    EXPECT_EQ(budget.Held(), 700u);
}

TEST(MakeShowJobs, MemorySizesAreReadInPowersOf1024)
{
    const struct {
        const char* text;
        std::uint64_t bytes;  // 0: refused
    } cases[] = {
        {"512M", 512ull << 20}, {"2G", 2ull << 30}, {"1.5G", 3ull << 29}, {"4096K", 4ull << 20},
        {"1048576", 1ull << 20}, {"3GiB", 3ull << 30}, {"1T", 1ull << 40},
        {"1000", 0}, {"0.5M", 0}, {"", 0}, {"-1G", 0}, {"G", 0}, {"2X", 0}, {"2 G", 0}, {"9999999T", 0},
    };
    for (const auto& c : cases) {
        std::uint64_t bytes = 0;
        EXPECT_EQ(makeshow::ParseMemorySize(c.text, bytes), c.bytes != 0) << c.text;
        if (c.bytes) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    EXPECT_EQ(makeshow::MemoryText(315ull << 20), "315 MiB");
    EXPECT_EQ(makeshow::MemoryText(3ull << 29), "1.5 GiB");
    EXPECT_GE(makeshow::MachineMemoryBudget(), 64ull << 20);
}

}  // namespace
