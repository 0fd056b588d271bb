// Large blocks: mapped on 2 MB boundaries with huge pages asked for and every page put in at once.
#include "platform/win32/largeBlock.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define FENNIC_LARGE_BLOCK_WATCHED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FENNIC_LARGE_BLOCK_WATCHED 1
#endif
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__) && !defined(FENNIC_LARGE_BLOCK_WATCHED)
#define FENNIC_LARGE_BLOCK_MAPPED 1
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace fennic::large_block {

#ifdef FENNIC_LARGE_BLOCK_MAPPED

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize()
{
    static const std::size_t page = [] {
        const long size = sysconf(_SC_PAGESIZE);
        return size > 0 ? static_cast<std::size_t>(size) : std::size_t{4096};
    }();
    return page;
}

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

bool IsMapped(std::size_t bytes) { return bytes >= kMappedFrom; }

void* Allocate(std::size_t bytes, bool zeroed)
{
    if (!IsMapped(bytes))
        return zeroed ? std::calloc(1, bytes) : std::malloc(bytes);
    const std::size_t length = RoundUp(bytes, PageSize());
    if (length < bytes || length > SIZE_MAX - kHugePage)
        return nullptr;
    // Reserved one huge page longer, so that the block can start on a huge page boundary.
    const std::size_t reserved = length + kHugePage;
    void* area = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = RoundUp(start, kHugePage);
    if (aligned > start)
        munmap(area, aligned - start);
    if (const std::uintptr_t end = aligned + length; end < start + reserved)
        munmap(reinterpret_cast<void*>(end), start + reserved - end);
    auto* block = reinterpret_cast<void*>(aligned);
    // A fault per 4 KB page is slow (several microseconds in a virtual machine); huge pages take one per
    // 2 MB, and where they are not given, putting the pages in with one call still saves the traps.
    // Both are hints: a block is usable whether or not they are taken.
    madvise(block, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // Memory that is not there is told now, as malloc would, rather than by a fault later.
    if (madvise(block, length, MADV_POPULATE_WRITE) != 0 && errno == ENOMEM) {
        munmap(block, length);
        return nullptr;
    }
#endif
    return block;
}

void Free(void* block, std::size_t bytes)
{
    if (!block)
        return;
    if (!IsMapped(bytes)) {
        std::free(block);
        return;
    }
    munmap(block, RoundUp(bytes, PageSize()));
}

#else

// Without mappings (the web build) or under the address sanitizer (which watches malloc's blocks only).
bool IsMapped(std::size_t) { return false; }

void* Allocate(std::size_t bytes, bool zeroed) { return zeroed ? std::calloc(1, bytes) : std::malloc(bytes); }

void Free(void* block, std::size_t) { std::free(block); }

#endif

}  // namespace fennic::large_block
