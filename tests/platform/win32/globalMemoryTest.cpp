// Global memory blocks: fixed and moveable handles, lock counts, zero fill, sizes, bad handles, threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/globalMemory.h"

namespace {

namespace gm = fennic::global_memory;

TEST(GlobalMemory, FixedBlockIsItsOwnHandle)
{
    const std::size_t before = gm::LiveBlocks();
    HGLOBAL block = GlobalAlloc(GPTR, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalHandle(block), block);
    EXPECT_EQ(GlobalSize(block), 100u);
    const auto* bytes = static_cast<const BYTE*>(block);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(bytes[i], 0) << "GPTR fills with zeros";
    EXPECT_EQ(gm::LockCount(block), 0u) << "fixed blocks are not counted";
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(gm::LiveBlocks(), before + 1);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(gm::LiveBlocks(), before);
}

TEST(GlobalMemory, MoveableBlockIsReachedByLocking)
{
    HGLOBAL handle = GlobalAlloc(GHND, 64);
    ASSERT_NE(handle, nullptr);
    BYTE* first = static_cast<BYTE*>(GlobalLock(handle));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(static_cast<void*>(first), handle) << "a moveable handle is not the pointer";
    EXPECT_EQ(first[63], 0);
    first[10] = 42;
    BYTE* second = static_cast<BYTE*>(GlobalLock(handle));
    EXPECT_EQ(second, first);
    EXPECT_EQ(gm::LockCount(handle), 2u);
    EXPECT_EQ(GlobalHandle(first), handle);
    EXPECT_EQ(GlobalHandle(first + 1), nullptr) << "only the start of a block has a handle";
    EXPECT_EQ(GlobalSize(handle), 64u);
    EXPECT_TRUE(GlobalUnlock(handle)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_FALSE(GlobalUnlock(handle)) << "not locked any more";
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(handle))[10], 42);
    EXPECT_EQ(GlobalFree(handle), nullptr) << "a locked block is freed too";
}

TEST(GlobalMemory, UnknownHandlesAreRefusedWithoutHarm)
{
    int local = 0;
    HGLOBAL stranger = &local;
    EXPECT_EQ(GlobalLock(stranger), nullptr);
    EXPECT_EQ(GlobalSize(stranger), 0u);
    EXPECT_EQ(GlobalHandle(&local), nullptr);
    EXPECT_FALSE(GlobalUnlock(stranger));
    EXPECT_EQ(GlobalFree(stranger), stranger) << "failure gives the handle back";
    EXPECT_EQ(GlobalFree(nullptr), nullptr);

    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block) << "a second free is refused";
    EXPECT_EQ(GlobalLock(block), nullptr);
}

TEST(GlobalMemory, EdgeSizes)
{
    HGLOBAL empty = GlobalAlloc(GMEM_FIXED, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    HGLOBAL emptyMoveable = GlobalAlloc(GHND, 0);
    ASSERT_NE(emptyMoveable, nullptr);
    EXPECT_NE(GlobalLock(emptyMoveable), nullptr);
    GlobalFree(empty);
    GlobalFree(emptyMoveable);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, SIZE_MAX / 2), nullptr) << "out of memory is a null handle";
}

TEST(GlobalMemory, ThreadsAllocateLockAndFreeTogether)
{
    const std::size_t before = gm::LiveBlocks();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 2000; ++i) {
                HGLOBAL handle = GlobalAlloc((i & 1) ? GHND : GPTR, static_cast<SIZE_T>(16 + i % 64));
                BYTE* bytes = static_cast<BYTE*>(GlobalLock(handle));
                bytes[0] = static_cast<BYTE>(t);
                EXPECT_EQ(GlobalHandle(bytes), handle);
                GlobalUnlock(handle);
                EXPECT_EQ(GlobalFree(handle), nullptr);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(gm::LiveBlocks(), before);
}

}  // namespace
