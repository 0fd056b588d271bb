// Palette lookup for the PCX decoder: 64 pixels at a time where the processor has byte permutes over
// 128-byte tables (AVX-512 VBMI, chosen at run time), else eight at a time into SSE2 lanes, else four
// indices a word.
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
#define FENNIC_PCX_VBMI 1
#endif

namespace fennic::pcx {
namespace {

INT LookUpWords(BYTE* row, const BYTE* line, INT columns, const WORD* table)
{
    INT x = 0;
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
        // One load of eight indices, each pixel put into its lane straight from the table, one store.
        for (; x + 8 <= columns; x += 8) {
            std::uint64_t i;
            std::memcpy(&i, line + x, 8);
            __m128i pixels = _mm_cvtsi32_si128(table[i & 0xFF]);
            pixels = _mm_insert_epi16(pixels, table[(i >> 8) & 0xFF], 1);
            pixels = _mm_insert_epi16(pixels, table[(i >> 16) & 0xFF], 2);
            pixels = _mm_insert_epi16(pixels, table[(i >> 24) & 0xFF], 3);
            pixels = _mm_insert_epi16(pixels, table[(i >> 32) & 0xFF], 4);
            pixels = _mm_insert_epi16(pixels, table[(i >> 40) & 0xFF], 5);
            pixels = _mm_insert_epi16(pixels, table[(i >> 48) & 0xFF], 6);
            pixels = _mm_insert_epi16(pixels, table[i >> 56], 7);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 2 * static_cast<std::size_t>(x)), pixels);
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

#if FENNIC_PCX_VBMI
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
#if FENNIC_PCX_VBMI
    if (columns >= 64 && HasVbmi())
        x = LookUpVbmi(row, line, columns, table);
#endif
    x += LookUpWords(row + 2 * static_cast<std::size_t>(x), line + x, columns - x, table);
    for (; x < columns; ++x) {
        const WORD pixel = table[line[x]];
        std::memcpy(row + 2 * static_cast<std::size_t>(x), &pixel, 2);
    }
}

}  // namespace fennic::pcx
