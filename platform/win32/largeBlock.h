// Large memory blocks that are cheap to fill: mapped with their pages in place, small ones from malloc.
#pragma once

#include <cstddef>

namespace fennic::large_block {

// Blocks of this many bytes or more are mapped (where the system allows); smaller ones come from malloc.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

// At least bytes bytes, zero-filled when zeroed is set (a mapped block always is); null when memory runs out.
void* Allocate(std::size_t bytes, bool zeroed);

// Frees a block from Allocate; bytes must be the size it was asked with. A null block is ignored.
void Free(void* block, std::size_t bytes);

// Whether a block of this size is mapped rather than taken from malloc.
bool IsMapped(std::size_t bytes);

}  // namespace fennic::large_block
