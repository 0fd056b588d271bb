// The PCX decoder's run-time kernel choice, and its AVX2 unpacking: sixteen stream bytes at a time, each
// output position finding its value by a binary search over where each value's repeats start.
#include "image/fxPcxKernels.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FENNIC_PCX_X86 1
#endif

#include "image/fxPcxLines.h"

namespace fennic::pcx {
namespace {

Kernels Detect()
{
#if FENNIC_PCX_X86
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi"))
        return Kernels::Avx512Vbmi;
    if (__builtin_cpu_supports("avx2"))
        return Kernels::Avx2;
#endif
    return Kernels::Portable;
}

std::atomic<int> g_limit{static_cast<int>(Kernels::Avx512Vbmi)};

}  // namespace

Kernels BestKernels()
{
    static const Kernels best = Detect();
    return best;
}

Kernels CurrentKernels()
{
    const int best = static_cast<int>(BestKernels());
    const int limit = g_limit.load(std::memory_order_relaxed);
    return static_cast<Kernels>(limit < best ? limit : best);
}

void UseKernels(Kernels kernels) { g_limit.store(static_cast<int>(kernels), std::memory_order_relaxed); }

#if FENNIC_PCX_X86
// One step of the search: k moves on by step at each position j where the sum step - 1 bytes on is <= j.
template <int step>
__attribute__((target("avx2"), always_inline)) inline __m256i Halve(__m256i k, __m256i ends, __m256i positions)
{
    const __m256i probe = _mm256_shuffle_epi8(ends, _mm256_add_epi8(k, _mm256_set1_epi8(step - 1)));
    const __m256i within = _mm256_cmpeq_epi8(_mm256_max_epu8(probe, positions), positions);
    return _mm256_add_epi8(k, _mm256_and_si256(within, _mm256_set1_epi8(step)));
}

// Stores 32 values: position j takes the byte k of the chunk with ends[k - 1] <= j < ends[k].
__attribute__((target("avx2"), always_inline)) inline void Expand(BYTE* o, __m128i bytes, __m256i ends,
                                                                   __m256i positions)
{
    __m256i k = _mm256_setzero_si256();
    k = Halve<8>(k, ends, positions);
    k = Halve<4>(k, ends, positions);
    k = Halve<2>(k, ends, positions);
    k = Halve<1>(k, ends, positions);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(bytes), k));
}

// A chunk is 16 stream bytes from a value's byte. Each byte emits a number of values: a literal one, a run
// byte none, a run's value byte the run's count. The inclusive prefix sums S of those numbers say where
// each byte's values end, so output position j takes the byte k with S[k - 1] <= j < S[k], that is k =
// the number of bytes with S <= j, found in four halving steps over 32 positions at once. Of a chunk the
// bytes are taken whose values end within 32 and before the end of the line; the token after them (a
// long run, or the one that ends the line) is taken by itself.
__attribute__((target("avx2,bmi,popcnt"))) INT UnpackChunksAvx2(const BYTE*& from, const BYTE* chunksEnd,
                                                                BYTE* out, INT bytesPerLine)
{
    const BYTE* p = from;
    BYTE* o = out;
    BYTE* const lineEnd = out + bytesPerLine;
    const __m128i low6 = _mm_set1_epi8(0x3F);
    const __m128i one = _mm_set1_epi8(1);
    const __m128i bitOfByte = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i halves = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1);
    const __m256i positions = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    // The run bytes of 64 bytes from a value's byte are found at once; the chunks inside them shift
    // their part out, so that the walk from chunk to chunk loads no data.
    const BYTE* block = p;
    std::uint64_t blockRuns = RunBytesOf(HighBytes(p));
    alignas(16) BYTE ends[16];
    while (o < lineEnd && p < chunksEnd) {
        std::size_t offset = static_cast<std::size_t>(p - block);
        if (offset > 48) {
            block = p;
            offset = 0;
            blockRuns = RunBytesOf(HighBytes(p));
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned runs = static_cast<unsigned>(blockRuns >> offset) & 0xFFFFu;
        // The run bytes as a byte mask: each byte tests its bit of the mask.
        const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(runs)), halves);
        const __m128i runMask = _mm_cmpeq_epi8(_mm_and_si128(spread, bitOfByte), bitOfByte);
        const __m128i valueMask = _mm_slli_si128(runMask, 1);
        const __m128i counts = _mm_slli_si128(_mm_and_si128(bytes, low6), 1);
        const __m128i emits = _mm_or_si128(_mm_and_si128(valueMask, counts),
                                           _mm_andnot_si128(_mm_or_si128(runMask, valueMask), one));
        __m128i sums = _mm_adds_epu8(emits, _mm_slli_si128(emits, 1));
        sums = _mm_adds_epu8(sums, _mm_slli_si128(sums, 2));
        sums = _mm_adds_epu8(sums, _mm_slli_si128(sums, 4));
        sums = _mm_adds_epu8(sums, _mm_slli_si128(sums, 8));
        // The values must end before the line does: what follows a line's last value, even a run of
        // none, belongs to the next line.
        const std::size_t room = static_cast<std::size_t>(lineEnd - o);
        const unsigned limit = room > 32 ? 32u : static_cast<unsigned>(room - 1);
        const __m256i ends2 = _mm256_broadcastsi128_si256(sums);
        const unsigned total = static_cast<unsigned>(_mm_extract_epi8(sums, 15));
        if (total <= limit) {
            // The common case: the whole chunk (a run byte in the last place starts the next). The next
            // chunk's start depends on the run bytes alone, not on the sums.
            Expand(o, bytes, ends2, positions);
            o += total;
            p += runs & 0x8000u ? 15 : 16;
            continue;
        }
        const __m128i limits = _mm_set1_epi8(static_cast<char>(limit));
        unsigned take = static_cast<unsigned>(std::popcount(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(sums, limits), limits)))));
        // A run byte is taken with its value or not at all.
        if (take > 0 && (runs >> (take - 1)) & 1u)
            --take;
        if (take > 0) {
            _mm_store_si128(reinterpret_cast<__m128i*>(ends), sums);
            Expand(o, bytes, ends2, positions);
            o += ends[take - 1];
            p += take;
        }
        // Then the token that passes the limit by itself: a long run, or the one that ends the line.
        const BYTE b = *p++;
        if (b < 0xC0) {
            *o++ = b;
        } else {
            const unsigned count = b & 0x3Fu;
            FillRun(o, count, *p++);
            o += count;
        }
    }
    from = p;
    return static_cast<INT>(o - out);
}
#else
INT UnpackChunksAvx2(const BYTE*&, const BYTE*, BYTE*, INT) { return 0; }
#endif

}  // namespace fennic::pcx
