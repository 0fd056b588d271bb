// Lines into pixels for the PCX decoder. Palette lookup: 64 pixels at a time where the processor has byte
// permutes over 128-byte tables (AVX-512 VBMI, chosen at run time), sixteen at a time in two chains of
// SSE2 lanes with AVX2, else eight at a time into SSE2 lanes, else four indices a word; sixteen equal
// indices are looked up once. The join of three planes: sixteen pixels at a time with AVX2 or SSE2.
#include "image/fxPcxLookUp.h"

#include "image/fxPcxKernels.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FENNIC_PCX_X86 1
#endif

namespace fennic::pcx {
namespace {

#if defined(__SSE2__)
// The pixels of eight indices (the bytes of i, lowest first), each put into its lane straight from the table.
inline __m128i Eight(std::uint64_t i, const WORD* table)
{
    __m128i pixels = _mm_cvtsi32_si128(table[i & 0xFF]);
    pixels = _mm_insert_epi16(pixels, table[(i >> 8) & 0xFF], 1);
    pixels = _mm_insert_epi16(pixels, table[(i >> 16) & 0xFF], 2);
    pixels = _mm_insert_epi16(pixels, table[(i >> 24) & 0xFF], 3);
    pixels = _mm_insert_epi16(pixels, table[(i >> 32) & 0xFF], 4);
    pixels = _mm_insert_epi16(pixels, table[(i >> 40) & 0xFF], 5);
    pixels = _mm_insert_epi16(pixels, table[(i >> 48) & 0xFF], 6);
    return _mm_insert_epi16(pixels, table[i >> 56], 7);
}

// A join's shifts as the counts of the vector shifts.
struct JoinCounts {
    explicit JoinCounts(const ShiftJoin& join)
    {
        for (int c = 0; c < 3; ++c) {
            down[c] = _mm_cvtsi32_si128(static_cast<int>(join.down[c]));
            up[c] = _mm_cvtsi32_si128(static_cast<int>(join.up[c]));
        }
    }
    __m128i down[3];
    __m128i up[3];
};
#endif

INT LookUpWords(BYTE* row, const BYTE* line, INT columns, const WORD* table)
{
    INT x = 0;
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
        // One load of eight indices, each pixel put into its lane straight from the table, one store.
        for (; x + 8 <= columns; x += 8) {
            std::uint64_t i;
            std::memcpy(&i, line + x, 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * static_cast<std::size_t>(x)), Eight(i, table));
        }
#endif
        // One load of four indices and one store of four pixels instead of four of each.
        for (; x + 4 <= columns; x += 4) {
            std::uint32_t indices;
            std::memcpy(&indices, line + x, 4);
            const std::uint64_t pixels = std::uint64_t{table[indices & 0xFF]} |
                                         std::uint64_t{table[(indices >> 8) & 0xFF]} << 16 |
                                         std::uint64_t{table[(indices >> 16) & 0xFF]} << 32 |
                                         std::uint64_t{table[indices >> 24]} << 48;
            std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixels, 8);
        }
    }
    return x;
}

#if FENNIC_PCX_X86
// Sixteen pixels a step, in two chains of lane inserts that do not wait on each other, stored at once.
// Sixteen equal indices (a run) take one lookup. Returns the columns done (a multiple of 16).
__attribute__((target("avx2"))) INT LookUpAvx2(BYTE* row, const BYTE* line, INT columns, const WORD* table)
{
    INT x = 0;
    for (; x + 16 <= columns; x += 16) {
        std::uint64_t i;
        std::uint64_t j;
        std::memcpy(&i, line + x, 8);
        std::memcpy(&j, line + x + 8, 8);
        BYTE* out = row + 2 * static_cast<std::size_t>(x);
        if (i == j && i == (i & 0xFF) * std::uint64_t{0x0101010101010101u}) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_set1_epi16(static_cast<short>(table[i & 0xFF])));
            continue;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_set_m128i(Eight(j, table), Eight(i, table)));
    }
    return x;
}

// The join sixteen pixels at a time.
__attribute__((target("avx2"))) INT JoinAvx2(BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns,
                                             const ShiftJoin& join)
{
    const JoinCounts counts(join);
    const auto channel = [&](const BYTE* plane, int c) __attribute__((target("avx2"))) {
        const __m256i v = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(plane)));
        return _mm256_sll_epi16(_mm256_srl_epi16(v, counts.down[c]), counts.up[c]);
    };
    INT x = 0;
    for (; x + 16 <= columns; x += 16) {
        const __m256i pixels = _mm256_or_si256(_mm256_or_si256(channel(r + x, 0), channel(g + x, 1)), channel(b + x, 2));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + 2 * static_cast<std::size_t>(x)), pixels);
    }
    return x;
}

// The low and the high bytes of the pixels are each looked up in two permutes of 128 entries (chosen
// by bit 7 of the index), then interleaved into pixels. Returns the columns done (a multiple of 64).
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) INT LookUpVbmi(BYTE* row, const BYTE* line, INT columns,
                                                                      const WORD* table)
{
    alignas(64) BYTE low[256];
    alignas(64) BYTE high[256];
    for (int k = 0; k < 256; ++k) {
        low[k] = static_cast<BYTE>(table[k] & 0xFF);
        high[k] = static_cast<BYTE>(table[k] >> 8);
    }
    __m512i lows[4];
    __m512i highs[4];
    for (int k = 0; k < 4; ++k) {
        lows[k] = _mm512_load_si512(low + 64 * k);
        highs[k] = _mm512_load_si512(high + 64 * k);
    }
    // unpacklo/hi interleave within 128-bit lanes; these put the lanes back in pixel order.
    const __m512i firstHalf = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    const __m512i secondHalf = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    INT x = 0;
    for (; x + 64 <= columns; x += 64) {
        const __m512i indices = _mm512_loadu_si512(line + x);
        const __mmask64 upper = _mm512_movepi8_mask(indices);
        const __m512i l = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(lows[0], indices, lows[1]),
                                                 _mm512_permutex2var_epi8(lows[2], indices, lows[3]));
        const __m512i h = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(highs[0], indices, highs[1]),
                                                 _mm512_permutex2var_epi8(highs[2], indices, highs[3]));
        const __m512i a = _mm512_unpacklo_epi8(l, h);
        const __m512i b = _mm512_unpackhi_epi8(l, h);
        BYTE* out = row + 2 * static_cast<std::size_t>(x);
        _mm512_storeu_si512(out, _mm512_permutex2var_epi64(a, firstHalf, b));
        _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi64(a, secondHalf, b));
    }
    return x;
}

bool HasVbmi() { return CurrentKernels() == Kernels::Avx512Vbmi; }
#endif

}  // namespace

void LookUp(BYTE* row, const BYTE* line, INT columns, const WORD* table)
{
    INT x = 0;
#if FENNIC_PCX_X86
    if (columns >= 64 && HasVbmi())
        x = LookUpVbmi(row, line, columns, table);
#endif
#if FENNIC_PCX_X86
    if (x == 0 && UsesAvx2())
        x = LookUpAvx2(row, line, columns, table);
#endif
    x += LookUpWords(row + 2 * static_cast<std::size_t>(x), line + x, columns - x, table);
    for (; x < columns; ++x) {
        const WORD pixel = table[line[x]];
        std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixel, 2);
    }
}

namespace {

// The join sixteen pixels at a time in SSE2 lanes. Returns the columns done (a multiple of 16).
INT JoinWords(BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns, const ShiftJoin& join)
{
    INT x = 0;
#if defined(__SSE2__)
    const JoinCounts counts(join);
    const __m128i zero = _mm_setzero_si128();
    const auto channel = [&](__m128i widened, int c) { return _mm_sll_epi16(_mm_srl_epi16(widened, counts.down[c]), counts.up[c]); };
    for (; x + 16 <= columns; x += 16) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + x));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i low = _mm_or_si128(_mm_or_si128(channel(_mm_unpacklo_epi8(vr, zero), 0),
                                                      channel(_mm_unpacklo_epi8(vg, zero), 1)),
                                         channel(_mm_unpacklo_epi8(vb, zero), 2));
        const __m128i high = _mm_or_si128(_mm_or_si128(channel(_mm_unpackhi_epi8(vr, zero), 0),
                                                       channel(_mm_unpackhi_epi8(vg, zero), 1)),
                                          channel(_mm_unpackhi_epi8(vb, zero), 2));
        BYTE* out = row + 2 * static_cast<std::size_t>(x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), high);
    }
#else
    (void)row, (void)r, (void)g, (void)b, (void)columns, (void)join;
#endif
    return x;
}

}  // namespace

void JoinByShifts(BYTE* row, const BYTE* r, const BYTE* g, const BYTE* b, INT columns, const ShiftJoin& join)
{
    INT x = 0;
#if FENNIC_PCX_X86
    if (UsesAvx2())
        x = JoinAvx2(row, r, g, b, columns, join);
#endif
    x += JoinWords(row + 2 * static_cast<std::size_t>(x), r + x, g + x, b + x, columns - x, join);
    for (; x < columns; ++x) {
        const WORD pixel = static_cast<WORD>(((unsigned{r[x]} >> join.down[0]) << join.up[0]) |
                                             ((unsigned{g[x]} >> join.down[1]) << join.up[1]) |
                                             ((unsigned{b[x]} >> join.down[2]) << join.up[2]));
        std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixel, 2);
    }
}

}  // namespace fennic::pcx
