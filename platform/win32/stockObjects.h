// The system cursors and stock brushes a window class names; handles only, nothing is drawn with them.
#pragma once

#include "platform/win32/message.h"
#include "platform/win32/winTypes.h"

typedef void* HGDIOBJ;

// Resource names of the system cursors.
#define IDC_ARROW (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32512)))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514)))

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

// A system cursor when instance is null and name one of the IDC_ values; null otherwise.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
#define LoadCursor LoadCursorA
// A stock object for WHITE_BRUSH .. NULL_BRUSH; null for any other index.
HGDIOBJ GetStockObject(int index);
