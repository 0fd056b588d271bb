// Pixel layout detection and the colour tables.
#include "gfx/fxPixelFormat.h"

#include <cstdint>

#include "platform/afx/afxDebug.h"
#include "platform/backend/pixelLayout.h"

FxPixelLayoutRecord FxPixelLayout;
DWORD FxSplitTable[FX_SPLIT_ENTRIES];
WORD FxJoinTable[3][FX_JOIN_ENTRIES];
BYTE FxBlendTable[FX_BLEND_LEVELS * 256 * 256];

namespace {

using fennic::backend::PixelChannel;
using fennic::backend::PixelChannels;

// A component of 8 bits into a channel of `bits` bits: the inverse of the widening. Channels wider
// than 8 bits keep their top 8 bits, so no shift amount is ever negative.
DWORD Narrow(DWORD component, INT bits)
{
    return bits <= 8 ? component >> (8 - bits) : component << (bits - 8);
}

void BuildJoin(WORD* table, const PixelChannel& channel)
{
    for (DWORD v = 0; v < FX_JOIN_ENTRIES; ++v)
        table[v] = static_cast<WORD>(Narrow(v, channel.bits) << channel.shift);
}

// Masking and shifting act on each bit alone, so a pixel splits into the OR of what its high byte
// and its low byte split into: two 256-entry tables give all 65536 entries.
void BuildSplit(const PixelChannels& channels)
{
    DWORD high[256];
    DWORD low[256];
    for (DWORD v = 0; v < 256; ++v) {
        high[v] = fennic::backend::WidenPixel(v << 8, channels);
        low[v] = fennic::backend::WidenPixel(v, channels);
    }
    for (DWORD h = 0; h < 256; ++h) {
        DWORD* row = FxSplitTable + h * 256;
        const DWORD top = high[h];
        for (DWORD l = 0; l < 256; ++l)
            row[l] = top | low[l];
    }
}

void BuildBlend()
{
    // Every sum fits 16 bits (255 x 32), so the inner loop runs on narrow lanes the compiler vectorises.
    for (unsigned level = 0; level < FX_BLEND_LEVELS; ++level) {
        BYTE* rows = FxBlendTable + level * 65536;
        std::uint16_t step[256];
        for (unsigned b = 0; b < 256; ++b)
            step[b] = static_cast<std::uint16_t>(b * level);
        for (unsigned a = 0; a < 256; ++a) {
            BYTE* row = rows + a * 256;
            const std::uint16_t first = static_cast<std::uint16_t>(a * (32 - level));
            for (unsigned b = 0; b < 256; ++b)
                row[b] = static_cast<BYTE>(static_cast<std::uint16_t>(first + step[b]) >> 5);
        }
    }
}

}  // namespace

void FxInitPixelFormat(INT nBits, INT nPitch, DWORD dwRMask, DWORD dwGMask, DWORD dwBMask)
{
    ASSERT(nBits == 16);

    FxPixelLayoutRecord& layout = FxPixelLayout;
    layout.nBits = nBits;
    layout.nPitch = nPitch;
    layout.dwRMask = dwRMask;
    layout.dwGMask = dwGMask;
    layout.dwBMask = dwBMask;
    const fennic::backend::PixelMasks masks{dwRMask, dwGMask, dwBMask};
    // The channels keep the masks' bits 0..15; the split table's index has no more.
    const PixelChannels channels = fennic::backend::ChannelsOf(masks);
    layout.nRShift = channels.red.shift;
    layout.nGShift = channels.green.shift;
    layout.nBShift = channels.blue.shift;
    layout.nRBits = channels.red.bits;
    layout.nGBits = channels.green.bits;
    layout.nBBits = channels.blue.bits;

    TRACE("Fennic> The video-card used on this machine has R:%d(%04x) G:%d(%04x) B:%d(%04x) 16bit mode\n",
          layout.nRBits, dwRMask, layout.nGBits, dwGMask, layout.nBBits, dwBMask);

    BuildJoin(FxJoinTable[FX_JOIN_RED], channels.red);
    BuildJoin(FxJoinTable[FX_JOIN_GREEN], channels.green);
    BuildJoin(FxJoinTable[FX_JOIN_BLUE], channels.blue);

    BuildSplit(channels);

    BuildBlend();

    fennic::backend::PixelLayout known;
    if (fennic::backend::LayoutOfMasks(masks, &known))
        TRACE("Fennic> FX_%s\n", fennic::backend::PixelLayoutTitle(known));
}

DWORD FxRGBToPixel(DWORD dwRed, DWORD dwGreen, DWORD dwBlue)
{
    return FxJoinTable[FX_JOIN_RED][dwRed & 0xFF] | FxJoinTable[FX_JOIN_GREEN][dwGreen & 0xFF] |
           FxJoinTable[FX_JOIN_BLUE][dwBlue & 0xFF];
}
