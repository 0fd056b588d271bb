// The wipe's band blend, straight from the channel bits where the layout allows and through the tables elsewhere.
#include "app/bandBlend.h"

#include <cstdint>
#include <cstring>

#include "gfx/fxPixelFormat.h"
#include "platform/afx/afxDebug.h"

namespace {

// A channel of n <= 8 bits splits into c << (8 - n), and its join keeps the top n bits of the blend:
// ((a << k) * (32 - L) + (b << k) * L) / 32 >> k, truncated twice, is (a * (32 - L) + b * L) / 32. So
// the channel blends in its own bits, and the tables are never read.
struct Direct {
    unsigned shift[3];
    std::uint16_t mask[3];  // the channel's bits once shifted down
};

bool DirectFor(const FxPixelLayoutRecord& layout, Direct& direct)
{
    const DWORD masks[3] = {layout.dwRMask, layout.dwGMask, layout.dwBMask};
    const INT bits[3] = {layout.nRBits, layout.nGBits, layout.nBBits};
    const INT shifts[3] = {layout.nRShift, layout.nGShift, layout.nBShift};
    for (int c = 0; c < 3; ++c) {
        if (bits[c] < 0 || bits[c] > 8 || shifts[c] < 0 || shifts[c] > 15)
            return false;
        // A mask with holes sends the layout to the tables. Mask bits above the pixel's 16 are
        // never split nor joined, so they do not count.
        const DWORD run = ((1u << bits[c]) - 1) << shifts[c];
        if ((masks[c] & 0xFFFF) != run)
            return false;
        direct.shift[c] = static_cast<unsigned>(shifts[c]);
        direct.mask[c] = static_cast<std::uint16_t>(run >> shifts[c]);
    }
    return true;
}

// Every product and sum stays below 255 x 32, so each channel fits a 16-bit lane.
inline std::uint16_t MixChannel(std::uint16_t p, std::uint16_t q, unsigned shift, std::uint16_t mask,
                                std::uint16_t keep, std::uint16_t take)
{
    const std::uint16_t a = static_cast<std::uint16_t>((p >> shift) & mask);
    const std::uint16_t b = static_cast<std::uint16_t>((q >> shift) & mask);
    const std::uint16_t sum = static_cast<std::uint16_t>(a * keep + b * take);
    return static_cast<std::uint16_t>((sum >> 5) << shift);
}

// Eight pixels at a time in 16-bit lanes. Written as the compiler's generic vectors because its
// loop vectoriser widens shifts by a variable amount to 32-bit lanes, at more than twice the cost;
// these lower to baseline SSE2 on x86-64 and to plain code elsewhere.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
constexpr INT kLanes = 8;

inline Lanes MixLanes(Lanes p, Lanes q, unsigned shift, Lanes mask, Lanes keep, Lanes take)
{
    return ((((p >> shift) & mask) * keep + ((q >> shift) & mask) * take) >> 5) << shift;
}

void BlendDirect(WORD* __restrict row, const WORD* __restrict incoming, INT count, INT level,
                 const Direct& direct)
{
    const std::uint16_t keep = static_cast<std::uint16_t>(32 - level);
    const std::uint16_t take = static_cast<std::uint16_t>(level);
    const unsigned rs = direct.shift[0], gs = direct.shift[1], bs = direct.shift[2];
    const std::uint16_t rm = direct.mask[0], gm = direct.mask[1], bm = direct.mask[2];
    const Lanes none = {};
    const Lanes keepLanes = none + keep, takeLanes = none + take;
    const Lanes rmLanes = none + rm, gmLanes = none + gm, bmLanes = none + bm;
    INT x = 0;
    for (; x + kLanes <= count; x += kLanes) {
        Lanes p;
        Lanes q;
        std::memcpy(&p, row + x, sizeof p);
        std::memcpy(&q, incoming + x, sizeof q);
        const Lanes out = MixLanes(p, q, rs, rmLanes, keepLanes, takeLanes) |
                          MixLanes(p, q, gs, gmLanes, keepLanes, takeLanes) |
                          MixLanes(p, q, bs, bmLanes, keepLanes, takeLanes);
        std::memcpy(row + x, &out, sizeof out);
    }
    for (; x < count; ++x) {
        const std::uint16_t p = row[x];
        const std::uint16_t q = incoming[x];
        row[x] = static_cast<WORD>(MixChannel(p, q, rs, rm, keep, take) | MixChannel(p, q, gs, gm, keep, take) |
                                   MixChannel(p, q, bs, bm, keep, take));
    }
}

}  // namespace

void BlendBandRowThroughTables(WORD* __restrict row, const WORD* __restrict incoming, INT count, INT level)
{
    const DWORD* __restrict split = FxSplitTable;
    const BYTE* __restrict blend = FxBlendTable + static_cast<std::size_t>(level) * 65536;
    const WORD* __restrict joinRed = FxJoinTable[FX_JOIN_RED];
    const WORD* __restrict joinGreen = FxJoinTable[FX_JOIN_GREEN];
    const WORD* __restrict joinBlue = FxJoinTable[FX_JOIN_BLUE];
    for (INT x = 0; x < count; ++x) {
        // Split entries hold blue in byte 0, green in byte 1, red in byte 2; the blend table is
        // indexed by (value in the composed row) x 256 + (value in the incoming row).
        const DWORD p = split[row[x]];
        const DWORD q = split[incoming[x]];
        const BYTE red = blend[((p >> 8) & 0xFF00) | ((q >> 16) & 0xFF)];
        const BYTE green = blend[(p & 0xFF00) | ((q >> 8) & 0xFF)];
        const BYTE blue = blend[((p & 0xFF) << 8) | (q & 0xFF)];
        row[x] = static_cast<WORD>(joinRed[red] | joinGreen[green] | joinBlue[blue]);
    }
}

void BlendBandRow(WORD* row, const WORD* incoming, INT count, INT level)
{
    ASSERT(level >= 0 && level < FX_BLEND_LEVELS);
    Direct direct;
    if (DirectFor(FxPixelLayout, direct))
        BlendDirect(row, incoming, count, level, direct);
    else
        BlendBandRowThroughTables(row, incoming, count, level);
}

BOOL BandBlendIsDirect()
{
    Direct direct;
    return DirectFor(FxPixelLayout, direct) ? TRUE : FALSE;
}
