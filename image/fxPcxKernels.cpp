// The PCX decoder's run-time kernel choice, and its AVX2 unpacking: two chunks of sixteen stream bytes at a
// time, each output position finding its value by a binary search over where each value's repeats start.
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
    // The unpacking takes BMI1 and POPCNT beside AVX2, which every processor with AVX2 has so far.
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt"))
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
// The sums of a lane's chunk for the search, and the same moved down by one and by three bytes, so that
// a probe k + 1 or k + 3 bytes on needs no addition; eighth holds ends[7].
struct Ends {
    __m256i ends;
    __m256i on1;
    __m256i on3;
    __m256i eighth;
};

__attribute__((target("avx2"), always_inline)) inline Ends EndsOf(__m256i ends)
{
    return {ends, _mm256_srli_si256(ends, 1), _mm256_srli_si256(ends, 3), _mm256_shuffle_epi8(ends, _mm256_set1_epi8(7))};
}

// The values at positions j of each lane, given as j + 1: position j takes the byte k of the lane's chunk
// with ends[k - 1] <= j < ends[k]. Each step of the search moves k on by 8, 4, 2 or 1 where the sum it
// probes is <= j; the masks of a comparison are -1, so that subtracting one moves on by one. The sums are
// at most 127, so that the signed comparison holds.
__attribute__((target("avx2"), always_inline)) inline __m256i Values(__m256i bytes, const Ends& ends, __m256i next)
{
    __m256i k = _mm256_and_si256(_mm256_cmpgt_epi8(next, ends.eighth), _mm256_set1_epi8(8));
    k = _mm256_add_epi8(k, _mm256_and_si256(_mm256_cmpgt_epi8(next, _mm256_shuffle_epi8(ends.on3, k)),
                                            _mm256_set1_epi8(4)));
    __m256i within = _mm256_cmpgt_epi8(next, _mm256_shuffle_epi8(ends.on1, k));
    k = _mm256_sub_epi8(_mm256_sub_epi8(k, within), within);
    k = _mm256_sub_epi8(k, _mm256_cmpgt_epi8(next, _mm256_shuffle_epi8(ends.ends, k)));
    return _mm256_shuffle_epi8(bytes, k);
}

// Stores 32 values of one chunk, which both lanes of bytes and of ends hold.
__attribute__((target("avx2"), always_inline)) inline void Expand(BYTE* o, __m256i bytes, __m256i ends,
                                                                   __m256i next)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), Values(bytes, EndsOf(ends), next));
}

// Bit i for each of the 32 bytes of v that is 0xC0 or more: bit 7 of v & (v + v) is set where both top bits are.
__attribute__((target("avx2"), always_inline)) inline std::uint32_t HighOf(__m256i v)
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(v, _mm256_add_epi8(v, v))));
}

// The same for the 64 bytes at p.
__attribute__((target("avx2"), always_inline)) inline std::uint64_t HighBytesAvx2(const BYTE* p)
{
    return HighOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))) |
           std::uint64_t{HighOf(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)))} << 32;
}

// The bytes and sums of a pair of chunks: the first at a value's byte, the second where the run bytes
// alone say the first ends.
struct Pair {
    __m256i bytes;
    __m256i sums;
    unsigned runsA;
    unsigned runsB;
    unsigned stepA;  // the bytes the first chunk takes
    unsigned steps;  // the bytes both chunks take
    unsigned totalA;
    unsigned totalB;
};

// Sums the pair at p (which lies at most 32 bytes past the last pair's start). False when the blocks
// would have to pass dataEnd.
__attribute__((target("avx2,bmi,popcnt"), always_inline)) inline bool Look(RunBlocks& blocks, const BYTE* p,
                                                                         const BYTE* dataEnd, Pair& pair, BYTE* ends)
{
    std::size_t offset = static_cast<std::size_t>(p - blocks.block);
    if (offset >= 64) {
        blocks.block += 64;
        offset -= 64;
        blocks.runs = blocks.next;
        if (blocks.block + 128 > dataEnd)
            return false;
        blocks.next = RunBytesOf(HighBytesAvx2(blocks.block + 64) & ~(blocks.runs >> 63));
    }
    // A pair takes at most 32 bytes, so that the bits from offset on lie in the two blocks.
    const std::uint64_t runs = blocks.runs >> offset | (blocks.next << 1) << (63 - offset);
    const unsigned runsA = static_cast<unsigned>(runs) & 0xFFFFu;
    const unsigned stepA = runsA & 0x8000u ? 15 : 16;
    const unsigned runsB = static_cast<unsigned>(runs >> stepA) & 0xFFFFu;
    const unsigned stepB = runsB & 0x8000u ? 15 : 16;
    const __m256i bytes =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + stepA), reinterpret_cast<const __m128i*>(p));
    // The run bytes as a byte mask: each byte tests its bit of the mask. Lane 0 spreads bytes 0 and 1 of
    // the run bits, lane 1 bytes 2 and 3.
    const __m256i quarters = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3,
                                              3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfByte = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8,
                                               16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i spread = _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(runsA | runsB << 16)), quarters);
    const __m256i runMask = _mm256_cmpeq_epi8(_mm256_and_si256(spread, bitOfByte), bitOfByte);
    const __m256i valueMask = _mm256_slli_si256(runMask, 1);
    const __m256i counts = _mm256_slli_si256(_mm256_and_si256(bytes, _mm256_set1_epi8(0x3F)), 1);
    const __m256i emits = _mm256_blendv_epi8(_mm256_andnot_si256(runMask, _mm256_set1_epi8(1)), counts, valueMask);
    __m256i sums = _mm256_adds_epu8(emits, _mm256_slli_si256(emits, 1));
    sums = _mm256_adds_epu8(sums, _mm256_slli_si256(sums, 2));
    sums = _mm256_adds_epu8(sums, _mm256_slli_si256(sums, 4));
    sums = _mm256_adds_epu8(sums, _mm256_slli_si256(sums, 8));
    sums = _mm256_min_epu8(sums, _mm256_set1_epi8(127));
    pair.bytes = bytes;
    pair.sums = sums;
    pair.runsA = runsA;
    pair.runsB = runsB;
    pair.stepA = stepA;
    pair.steps = stepA + stepB;
    // The totals are read back from memory, which keeps them off the vector units.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ends + 1), sums);
    pair.totalA = ends[16];
    pair.totalB = ends[32];
    return true;
}

// Of the chunk that both lanes of bytes and sums hold, takes the bytes whose values end within 32 and before
// the end of the line (room values on), then the token after them by itself: a long run, or the one that
// ends the line. The steps take no branch on the data, which would be hard to foresee. ends is room for
// 17 bytes whose first is 0.
__attribute__((target("avx2,bmi,popcnt"), always_inline)) inline void TakeFront(BYTE*& o, const BYTE*& p,
                                                                              __m256i bytes, __m256i sums,
                                                                              unsigned runs, std::size_t room,
                                                                              __m256i positions, BYTE* ends)
{
    const __m128i chunk = _mm256_castsi256_si128(sums);
    const unsigned limit = room > 32 ? 32u : static_cast<unsigned>(room - 1);
    const __m128i limits = _mm_set1_epi8(static_cast<char>(limit));
    unsigned take = static_cast<unsigned>(std::popcount(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(chunk, limits), limits)))));
    // A run byte is taken with its value or not at all.
    take -= (runs << 1 >> take) & 1u;
    // ends[k] is where the values of the first k bytes end.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + 1), chunk);
    Expand(o, bytes, sums, positions);
    o += ends[take];
    p += take;
    const unsigned run = *p >= 0xC0 ? 1u : 0u;
    const unsigned count = run ? *p & 0x3Fu : 1u;
    const __m256i value = _mm256_set1_epi8(static_cast<char>(p[run]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), value);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 32), value);
    o += count;
    p += 1 + run;
}

// A chunk is 16 stream bytes from a value's byte. Each byte emits a number of values: a literal one, a run
// byte none, a run's value byte the run's count. The inclusive prefix sums S of those numbers say where
// each byte's values end, so output position j takes the byte k with S[k - 1] <= j < S[k], that is k =
// the number of bytes with S <= j, found in four halving steps over 32 positions at once. Two chunks, one
// in each lane, are summed together, and both are taken when their values end within 32 each and before
// the end of the line; the sums of the next pair are found before this one is expanded, so that the two
// overlap. Else the first chunk is taken whole if it fits and the second cut (TakeFront), or the first
// is cut; the walk then sums the pair where the cut ended.
__attribute__((target("avx2,bmi,popcnt"))) INT UnpackChunksAvx2(const BYTE*& from, const BYTE* chunksEnd,
                                                                const BYTE* dataEnd, BYTE* out, INT bytesPerLine,
                                                                RunBlocks& known)
{
    const BYTE* p = from;
    BYTE* o = out;
    BYTE* const lineEnd = out + bytesPerLine;
    // Positions j, as j + 1: of 32 values, and of the first 16 of two chunks.
    const __m256i positions = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                               21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    const __m256i halves = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7,
                                            8, 9, 10, 11, 12, 13, 14, 15, 16);

    // The blocks of the lines before serve while p lies in them; the walk stops where a further block
    // would pass the end of the data.
    RunBlocks blocks = known;
    known.block = nullptr;
    if (!blocks.block || p < blocks.block || p >= blocks.block + 128) {
        if (p + 128 > dataEnd)
            return 0;
        blocks.block = p;
        blocks.runs = RunBytesOf(HighBytesAvx2(p));
        blocks.next = RunBytesOf(HighBytesAvx2(p + 64) & ~(blocks.runs >> 63));
    }
    Pair pair;
    // The sums as Look stores them: the first chunk's from ends[1], the second's from ends[17].
    BYTE ends[33] = {};
    BYTE front[17] = {};
    bool more = p < chunksEnd && Look(blocks, p, dataEnd, pair, ends);
    bool blocksGood = more;
    while (more) {
        const std::size_t room = static_cast<std::size_t>(lineEnd - o);
        if (pair.totalA <= 32 && pair.totalB <= 32 && pair.totalA + pair.totalB < room) {
            // The common case: both chunks whole (a run byte in the last place starts the next).
            const Pair taken = pair;
            p += taken.steps;
            more = p < chunksEnd && (blocksGood = Look(blocks, p, dataEnd, pair, ends));
            // Each lane expands its own chunk: the first 16 values of both, then the next 16.
            const Ends search = EndsOf(taken.sums);
            const __m256i first = Values(taken.bytes, search, halves);
            const __m256i second = Values(taken.bytes, search, _mm256_add_epi8(halves, _mm256_set1_epi8(16)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_permute2x128_si256(first, second, 0x20));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + taken.totalA), _mm256_permute2x128_si256(first, second, 0x31));
            o += taken.totalA + taken.totalB;
            continue;
        }
        // When the first chunk fits, it is taken whole and the second is cut.
        unsigned lane = 0;
        if (pair.totalA <= 32 && pair.totalA < room) {
            Expand(o, _mm256_permute4x64_epi64(pair.bytes, 0x44), _mm256_permute4x64_epi64(pair.sums, 0x44),
                   positions);
            o += pair.totalA;
            p += pair.stepA;
            lane = 1;
        }
        TakeFront(o, p, lane ? _mm256_permute4x64_epi64(pair.bytes, 0xEE) : _mm256_permute4x64_epi64(pair.bytes, 0x44),
                  lane ? _mm256_permute4x64_epi64(pair.sums, 0xEE) : _mm256_permute4x64_epi64(pair.sums, 0x44),
                  lane ? pair.runsB : pair.runsA, static_cast<std::size_t>(lineEnd - o), positions, front);
        more = o < lineEnd && p < chunksEnd && (blocksGood = Look(blocks, p, dataEnd, pair, ends));
    }
    if (blocksGood)
        known = blocks;
    from = p;
    return static_cast<INT>(o - out);
}
#else
INT UnpackChunksAvx2(const BYTE*&, const BYTE*, const BYTE*, BYTE*, INT, RunBlocks&) { return 0; }
#endif

}  // namespace fennic::pcx
