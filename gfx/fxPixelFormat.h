/// The 16-bit pixel layout of the display and the split, join and blend tables built from it.
/// \file
#pragma once

#include "platform/win32/winTypes.h"

/// The process-wide layout record, written only by FxInitPixelFormat.
struct FxPixelLayoutRecord {
    INT nBits;          ///< bits per pixel as passed (16)
    INT nPitch;         ///< pitch in pixels; stored only
    /// the channel masks as the display gave them
    ///@{
    DWORD dwRMask;
    DWORD dwGMask;
    DWORD dwBMask;
    ///@}
    /// set bits among bits 0..15 of each mask
    ///@{
    INT nRBits;
    INT nGBits;
    INT nBBits;
    ///@}
    /// lowest set bit among bits 0..15, 0 when none
    ///@{
    INT nRShift;
    INT nGShift;
    INT nBShift;
    ///@}
};

/// The layout of the display in use.
extern FxPixelLayoutRecord FxPixelLayout;

/// Sizes of the tables: a split entry per 16-bit pixel, a join entry per 8-bit component, 32 blend levels.
enum { FX_SPLIT_ENTRIES = 65536, FX_JOIN_ENTRIES = 256, FX_BLEND_LEVELS = 32 };
/// The channels of FxJoinTable.
enum { FX_JOIN_RED = 0, FX_JOIN_GREEN = 1, FX_JOIN_BLUE = 2 };

/// pixel -> 0x00RRGGBB: red in bits 16-23, green in 8-15, blue in 0-7 (shifted up, low bits zero).
extern DWORD FxSplitTable[FX_SPLIT_ENTRIES];
/// [channel][component] -> that component's bits at their place in the pixel.
extern WORD FxJoinTable[3][FX_JOIN_ENTRIES];
/// [level * 65536 + first * 256 + second] -> (first * (32 - level) + second * level) / 32.
extern BYTE FxBlendTable[FX_BLEND_LEVELS * 256 * 256];

/// Fills the layout and all three tables from the display's masks and traces what it found.
/// A channel of more than 8 bits keeps its top 8 bits.
void FxInitPixelFormat(INT nBits, INT nPitch, DWORD dwRMask, DWORD dwGMask, DWORD dwBMask);

/// The pixel for an 8-bit colour; only the low 8 bits of each argument count.
DWORD FxRGBToPixel(DWORD dwRed, DWORD dwGreen, DWORD dwBlue);
