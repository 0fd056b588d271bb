// Pixel layout detection and the colour tables.
#include "gfx/fxPixelFormat.h"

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

void BuildBlend()
{
    for (DWORD level = 0; level < FX_BLEND_LEVELS; ++level) {
        BYTE* rows = FxBlendTable + level * 65536;
        for (DWORD a = 0; a < 256; ++a) {
            BYTE* row = rows + a * 256;
            const DWORD first = a * (32 - level);
            for (DWORD b = 0; b < 256; ++b)
                row[b] = static_cast<BYTE>((first + b * level) >> 5);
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

    for (DWORD p = 0; p < FX_SPLIT_ENTRIES; ++p)
        FxSplitTable[p] = SplitComponent(p, red) << 16 | SplitComponent(p, green) << 8 | SplitComponent(p, blue);

    BuildBlend();

    if (const char* name = LayoutName(dwRMask, dwGMask, dwBMask))
        TRACE("%s", name);
}

DWORD FxRGBToPixel(DWORD dwRed, DWORD dwGreen, DWORD dwBlue)
{
    return FxJoinTable[FX_JOIN_RED][dwRed & 0xFF] | FxJoinTable[FX_JOIN_GREEN][dwGreen & 0xFF] |
           FxJoinTable[FX_JOIN_BLUE][dwBlue & 0xFF];
}
