// Pixel layout detection and the colour tables.
#include "gfx/fxPixelFormat.h"

#include <cstdint>

#include "platform/afx/afxDebug.h"

FxPixelLayoutRecord FxPixelLayout;
DWORD FxSplitTable[FX_SPLIT_ENTRIES];
WORD FxJoinTable[3][FX_JOIN_ENTRIES];
BYTE FxBlendTable[FX_BLEND_LEVELS * 256 * 256];

namespace {

INT LowestBit(DWORD mask)
{
    INT step = 0;
    for (DWORD probe = 1; probe <= 0xFFFF; probe <<= 1, ++step) {
        if (mask & probe)
            return step;
    }
    return 0;
}

// A component of 8 bits into a channel of `bits` bits, and back. Channels wider than 8 bits keep
// their top 8 bits, so no shift amount is ever negative.
DWORD Narrow(DWORD component, INT bits)
{
    return bits <= 8 ? component >> (8 - bits) : component << (bits - 8);
}

DWORD Widen(DWORD channel, INT bits)
{
    return bits <= 8 ? channel << (8 - bits) : channel >> (bits - 8);
}

struct Channel {
    DWORD mask;
    INT bits;
    INT shift;
};

void BuildJoin(WORD* table, const Channel& channel)
{
    for (DWORD v = 0; v < FX_JOIN_ENTRIES; ++v)
        table[v] = static_cast<WORD>(Narrow(v, channel.bits) << channel.shift);
}

DWORD SplitComponent(DWORD pixel, const Channel& channel)
{
    return Widen((pixel & channel.mask) >> channel.shift, channel.bits) & 0xFF;
}

DWORD SplitPixel(DWORD pixel, const Channel& red, const Channel& green, const Channel& blue)
{
    return SplitComponent(pixel, red) << 16 | SplitComponent(pixel, green) << 8 | SplitComponent(pixel, blue);
}

// Masking and shifting act on each bit alone, so a pixel splits into the OR of what its high byte
// and its low byte split into: two 256-entry tables give all 65536 entries.
void BuildSplit(const Channel& red, const Channel& green, const Channel& blue)
{
    DWORD high[256];
    DWORD low[256];
    for (DWORD v = 0; v < 256; ++v) {
        high[v] = SplitPixel(v << 8, red, green, blue);
        low[v] = SplitPixel(v, red, green, blue);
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

const char* LayoutName(DWORD r, DWORD g, DWORD b)
{
    struct Named {
        DWORD r, g, b;
        const char* trace;
    };
    static const Named names[] = {
        {0x7C00, 0x03E0, 0x001F, "Fennic> FX_RGB_555\n"},
        {0xF800, 0x07E0, 0x001F, "Fennic> FX_RGB_565\n"},
        {0xFC00, 0x03E0, 0x001F, "Fennic> FX_RGB_655\n"},
        {0x0F00, 0x00F0, 0x000F, "Fennic> FX_RGB_4444\n"},
        {0x001F, 0x03E0, 0x7C00, "Fennic> FX_BGR_555\n"},
    };
    for (const Named& name : names) {
        if (name.r == r && name.g == g && name.b == b)
            return name.trace;
    }
    return nullptr;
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
    layout.nRShift = LowestBit(dwRMask);
    layout.nGShift = LowestBit(dwGMask);
    layout.nBShift = LowestBit(dwBMask);
    layout.nRBits = layout.nGBits = layout.nBBits = 0;
    for (DWORD probe = 1; probe <= 0xFFFF; probe <<= 1) {
        layout.nRBits += (dwRMask & probe) ? 1 : 0;
        layout.nGBits += (dwGMask & probe) ? 1 : 0;
        layout.nBBits += (dwBMask & probe) ? 1 : 0;
    }

    TRACE("Fennic> The video-card used on this machine has R:%d(%04x) G:%d(%04x) B:%d(%04x) 16bit mode\n",
          layout.nRBits, dwRMask, layout.nGBits, dwGMask, layout.nBBits, dwBMask);

    const Channel red = {dwRMask, layout.nRBits, layout.nRShift};
    const Channel green = {dwGMask, layout.nGBits, layout.nGShift};
    const Channel blue = {dwBMask, layout.nBBits, layout.nBShift};

    BuildJoin(FxJoinTable[FX_JOIN_RED], red);
    BuildJoin(FxJoinTable[FX_JOIN_GREEN], green);
    BuildJoin(FxJoinTable[FX_JOIN_BLUE], blue);

    BuildSplit(red, green, blue);

    BuildBlend();

    if (const char* name = LayoutName(dwRMask, dwGMask, dwBMask))
        TRACE("%s", name);
}

DWORD FxRGBToPixel(DWORD dwRed, DWORD dwGreen, DWORD dwBlue)
{
    return FxJoinTable[FX_JOIN_RED][dwRed & 0xFF] | FxJoinTable[FX_JOIN_GREEN][dwGreen & 0xFF] |
           FxJoinTable[FX_JOIN_BLUE][dwBlue & 0xFF];
}
