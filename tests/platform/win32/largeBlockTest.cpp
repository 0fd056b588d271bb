// Large blocks: zero fill and full use on both sides of the mapping size, and big global blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/globalMemory.h"
#include "platform/win32/largeBlock.h"

namespace {

namespace lb = fennic::large_block;

TEST(LargeBlock, EverySizeIsZeroedAndWritableToItsEnd)
{
    const std::size_t sizes[] = {1,
                                 4095,
                                 lb::kMappedFrom - 1,
                                 lb::kMappedFrom,
                                 lb::kMappedFrom + 1,
                                 (std::size_t{3} << 20) + 17,
                                 std::size_t{16} << 20};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        auto* zeroed = static_cast<unsigned char*>(lb::Allocate(size, true));
        ASSERT_NE(zeroed, nullptr);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < size; ++i)
            nonZero += zeroed[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        auto* plain = static_cast<unsigned char*>(lb::Allocate(size, false));
        ASSERT_NE(plain, nullptr);
        std::memset(plain, 0x5A, size);
        std::memcpy(zeroed, plain, size);
        EXPECT_EQ(zeroed[0], 0x5A);
        EXPECT_EQ(zeroed[size - 1], 0x5A);
        lb::Free(zeroed, size);
        lb::Free(plain, size);
    }
    lb::Free(nullptr, lb::kMappedFrom);
}

TEST(LargeBlock, BigGlobalBlocksKeepTheirHandlesAndZeroFill)
{
    const std::size_t before = fennic::global_memory::LiveBlocks();
    const SIZE_T size = (SIZE_T{5} << 20) + 3;
    HGLOBAL fixed = GlobalAlloc(GPTR, size);
    HGLOBAL moveable = GlobalAlloc(GHND, size);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(moveable, nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(moveable));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[size - 1], 0);
    EXPECT_EQ(static_cast<BYTE*>(fixed)[size / 2], 0);
    bytes[size - 1] = 7;
    EXPECT_EQ(GlobalHandle(bytes), moveable);
    EXPECT_EQ(GlobalSize(fixed), size);
    EXPECT_EQ(GlobalFree(moveable), nullptr);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
    EXPECT_EQ(fennic::global_memory::LiveBlocks(), before);
}

}  // namespace
