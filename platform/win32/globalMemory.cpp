// Global memory: a table of live blocks under one lock, so that handles can be checked before use.
#include "platform/win32/globalMemory.h"

#include "platform/win32/largeBlock.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct Block {
    void* data;
    SIZE_T size;
    bool moveable;
    UINT locks;
};

struct Table {
    std::mutex lock;
    // Keyed by handle: the data pointer for fixed blocks, the Block record's own address for moveable ones.
    std::unordered_map<const void*, Block*> byHandle;
    std::unordered_map<const void*, Block*> byData;
};

Table& TheTable()
{
    static Table* table = new Table;  // never destroyed: blocks may be freed from static destructors
    return *table;
}

Block* Find(Table& table, HGLOBAL hMem)
{
    auto found = table.byHandle.find(hMem);
    return found == table.byHandle.end() ? nullptr : found->second;
}

HGLOBAL HandleOf(Block* block) { return block->moveable ? static_cast<HGLOBAL>(block) : block->data; }

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes)
{
    // More than any machine can give; refused here so that no allocator aborts on the request.
    constexpr SIZE_T kLargestBlock =
        sizeof(SIZE_T) > 4 ? static_cast<SIZE_T>(std::uint64_t{1} << 40) : SIZE_T{0xC0000000u};
    if (dwBytes > kLargestBlock)
        return nullptr;
    // A zero-byte block still gets its own address so that it has a handle and can be locked.
    const SIZE_T bytes = dwBytes == 0 ? 1 : dwBytes;
    void* data = fennic::large_block::Allocate(bytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (!data)
        return nullptr;
    Block* block = new (std::nothrow) Block{data, dwBytes, (uFlags & GMEM_MOVEABLE) != 0, 0};
    if (!block) {
        fennic::large_block::Free(data, bytes);
        return nullptr;
    }
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    try {
        table.byData.emplace(data, block);
        table.byHandle.emplace(HandleOf(block), block);
    } catch (const std::bad_alloc&) {
        table.byData.erase(data);
        delete block;
        fennic::large_block::Free(data, bytes);
        return nullptr;
    }
    return HandleOf(block);
}

LPVOID GlobalLock(HGLOBAL hMem)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Block* block = Find(table, hMem);
    if (!block)
        return nullptr;
    if (block->moveable)
        ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Block* block = Find(table, hMem);
    if (!block || !block->moveable || block->locks == 0)
        return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem)
{
    if (!hMem)
        return nullptr;
    Block* block = nullptr;
    {
        Table& table = TheTable();
        std::lock_guard<std::mutex> guard(table.lock);
        block = Find(table, hMem);
        if (!block)
            return hMem;
        table.byHandle.erase(hMem);
        table.byData.erase(block->data);
    }
    fennic::large_block::Free(block->data, block->size == 0 ? 1 : block->size);
    delete block;
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID pMem)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.byData.find(pMem);
    return found == table.byData.end() ? nullptr : HandleOf(found->second);
}

SIZE_T GlobalSize(HGLOBAL hMem)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Block* block = Find(table, hMem);
    return block ? block->size : 0;
}

namespace fennic::global_memory {

std::size_t LiveBlocks()
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    return table.byHandle.size();
}

UINT LockCount(HGLOBAL hMem)
{
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    Block* block = Find(table, hMem);
    return block ? block->locks : 0;
}

}  // namespace fennic::global_memory
