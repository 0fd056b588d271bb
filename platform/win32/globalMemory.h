// Global memory blocks with handle semantics: fixed blocks are their own handle, moveable ones are locked.
#pragma once

#include <cstddef>

#include "platform/win32/winTypes.h"

typedef std::size_t SIZE_T;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of at least dwBytes bytes (zero-filled with GMEM_ZEROINIT); null when memory runs out.
// A fixed block's handle is the pointer to its bytes; a moveable block's handle must be locked.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);

// The block's bytes; for a moveable block the lock count goes up. Null for an unknown handle.
LPVOID GlobalLock(HGLOBAL hMem);

// Lowers a moveable block's lock count; TRUE while it is still locked afterwards.
BOOL GlobalUnlock(HGLOBAL hMem);

// Frees the block (locked or not). Null on success (and for a null handle), the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);

// The handle of the block whose bytes start at pMem, or null.
HGLOBAL GlobalHandle(LPCVOID pMem);

// The size asked for at allocation, or 0 for an unknown handle.
SIZE_T GlobalSize(HGLOBAL hMem);

namespace fennic::global_memory {

// Blocks allocated and not yet freed, for leak checks in tests.
std::size_t LiveBlocks();

// Lock count of a moveable block (0 for fixed or unknown ones).
UINT LockCount(HGLOBAL hMem);

}  // namespace fennic::global_memory
