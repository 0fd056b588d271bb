// Palette lookup of a line of indices into 16-bit pixels for the PCX decoder (private to it).
#pragma once

#include "platform/win32/winTypes.h"

namespace fennic::pcx {

// row[x] = table[line[x]] for x below columns, as 16-bit pixels in memory order.
void LookUp(BYTE* row, const BYTE* line, INT columns, const WORD* table);

}  // namespace fennic::pcx
