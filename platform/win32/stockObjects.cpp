// Distinct, stable handles for the system cursors and stock brushes.
#include "platform/win32/stockObjects.h"

namespace {
// Only the addresses matter: each handle is a different object of this process.
char g_cursors[2];
char g_brushes[6];
}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance)
        return nullptr;
    auto id = reinterpret_cast<std::uintptr_t>(name);
    if (id == 32512)
        return reinterpret_cast<HCURSOR>(&g_cursors[0]);
    if (id == 32514)
        return reinterpret_cast<HCURSOR>(&g_cursors[1]);
    return nullptr;
}

HGDIOBJ GetStockObject(int index)
{
    if (index < WHITE_BRUSH || index > NULL_BRUSH)
        return nullptr;
    return &g_brushes[index];
}
