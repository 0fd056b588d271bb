// The wipe's band blend: a row of the composed page mixed with the incoming one, as the colour tables give it.
#pragma once

#include "platform/win32/winTypes.h"

// Each of the count pixels of row becomes the blend at level (0 to 31) of itself and the pixel of
// incoming at the same place: split, blended and joined as FxSplitTable, FxBlendTable and FxJoinTable
// give it, bit for bit. The two rows must not overlap. The layout is read on every call, so a row
// always follows the tables FxInitPixelFormat built last.
void BlendBandRow(WORD* row, const WORD* incoming, INT count, INT level);

// The same through the three tables, one pixel at a time: what layouts of other masks get.
void BlendBandRowThroughTables(WORD* row, const WORD* incoming, INT count, INT level);

// TRUE when the current layout's channels are each one run of at most 8 bits, so that BlendBandRow
// works with shifts and masks instead of the tables.
BOOL BandBlendIsDirect();
