// Unpacked lines into 16-bit pixels for the PCX decoder (private to it): palette lookup of one plane, and
// the join of three colour planes by shifts.
#pragma once

#include "platform/win32/winTypes.h"

namespace fennic::pcx {

// row[x] = table[line[x]] for x below columns, as 16-bit pixels in memory order.
void LookUp(BYTE* row, const BYTE* line, INT columns, const WORD* table);

// The join of a pixel's three 8-bit components where each channel is (v >> down) << up.
struct ShiftJoin {
    unsigned down[3];
    unsigned up[3];
};

// row[x] = the join of r[x], g[x] and b[x] for x below columns, as 16-bit pixels in memory order.
void JoinByShifts(BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns, const ShiftJoin& join);

}  // namespace fennic::pcx
