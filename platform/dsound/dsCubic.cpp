// The cubic resampler's inner loop: the same arithmetic, in order, as a plain loop and eight frames at a time.
#include "platform/dsound/dsCubic.h"

#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FENNIC_CUBIC_X86 1
#endif

namespace fennic::dsound {
namespace {

constexpr float kFractionScale = 1.0f / 4294967296.0f;

bool ProcessorHasAvx2()
{
#if FENNIC_CUBIC_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

std::atomic<bool>& Avx2InUse()
{
    static std::atomic<bool> inUse{ProcessorHasAvx2()};
    return inUse;
}

// Catmull-Rom through w0..w3 at t, as the voice's window kernel works it out (same operations, same order).
inline float Interpolate(const float* w, float t)
{
    const float a = -0.5f * w[0] + 1.5f * w[1] - 1.5f * w[2] + 0.5f * w[3];
    const float b = w[0] - 2.5f * w[1] + 2.0f * w[2] - 0.5f * w[3];
    const float c = 0.5f * (w[2] - w[0]);
    return ((a * t + b) * t + c) * t + w[1];
}

}  // namespace

void CubicRunPlain(const CubicRun& run, float* out, std::uint32_t count)
{
    std::uint64_t position = run.fraction;
    for (std::uint32_t k = 0; k < count; ++k, position += run.step) {
        const std::size_t i = static_cast<std::size_t>(position >> 32);
        const float t = static_cast<float>(static_cast<std::uint32_t>(position)) * kFractionScale;
        const float l = Interpolate(run.left + i, t);
        const float r = run.right == run.left ? l : Interpolate(run.right + i, t);
        out[2 * k] += l * (run.gain[0] + run.delta[0] * static_cast<float>(k));
        out[2 * k + 1] += r * (run.gain[1] + run.delta[1] * static_cast<float>(k));
    }
}

#if FENNIC_CUBIC_X86
namespace {

// Catmull-Rom of eight frames; frame j's window is the four samples from at[j] on. Four loads a frame
// turned into one vector per window place (gathers are slow on some processors that have them).
__attribute__((target("avx2"))) inline __m256 Interpolate8(const float* samples, const std::uint32_t* at, __m256 t)
{
    __m256 rows[4];
    for (int j = 0; j < 4; ++j)
        rows[j] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(samples + at[j])),
                                       _mm_loadu_ps(samples + at[j + 4]), 1);
    const __m256 t0 = _mm256_unpacklo_ps(rows[0], rows[1]), t1 = _mm256_unpacklo_ps(rows[2], rows[3]);
    const __m256 t2 = _mm256_unpackhi_ps(rows[0], rows[1]), t3 = _mm256_unpackhi_ps(rows[2], rows[3]);
    const __m256 w0 = _mm256_shuffle_ps(t0, t1, 0x44), w1 = _mm256_shuffle_ps(t0, t1, 0xEE);
    const __m256 w2 = _mm256_shuffle_ps(t2, t3, 0x44), w3 = _mm256_shuffle_ps(t2, t3, 0xEE);
    const __m256 half = _mm256_set1_ps(0.5f);
    __m256 a = _mm256_mul_ps(_mm256_set1_ps(-0.5f), w0);
    a = _mm256_add_ps(a, _mm256_mul_ps(_mm256_set1_ps(1.5f), w1));
    a = _mm256_sub_ps(a, _mm256_mul_ps(_mm256_set1_ps(1.5f), w2));
    a = _mm256_add_ps(a, _mm256_mul_ps(half, w3));
    __m256 b = _mm256_sub_ps(w0, _mm256_mul_ps(_mm256_set1_ps(2.5f), w1));
    b = _mm256_add_ps(b, _mm256_mul_ps(_mm256_set1_ps(2.0f), w2));
    b = _mm256_sub_ps(b, _mm256_mul_ps(half, w3));
    const __m256 c = _mm256_mul_ps(half, _mm256_sub_ps(w2, w0));
    __m256 v = _mm256_add_ps(_mm256_mul_ps(a, t), b);
    v = _mm256_add_ps(_mm256_mul_ps(v, t), c);
    return _mm256_add_ps(_mm256_mul_ps(v, t), w1);
}

// Eight frames at a time; Ramp: the gains move by delta each frame.
template <bool Ramp>
__attribute__((target("avx2"))) void CubicGroups(const CubicRun& run, float* out, std::uint32_t groups)
{
    // Lane j holds frame k + j: its window's index and its fraction, moved on by eight steps a group.
    alignas(32) std::uint32_t index[8], fraction[8];
    for (int j = 0; j < 8; ++j) {
        const std::uint64_t position = run.fraction + static_cast<std::uint64_t>(j) * run.step;
        index[j] = static_cast<std::uint32_t>(position >> 32);
        fraction[j] = static_cast<std::uint32_t>(position);
    }
    __m256i vIndex = _mm256_load_si256(reinterpret_cast<const __m256i*>(index));
    __m256i vFraction = _mm256_load_si256(reinterpret_cast<const __m256i*>(fraction));
    const std::uint64_t eight = 8 * run.step;
    const __m256i wholeStep = _mm256_set1_epi32(static_cast<int>(eight >> 32));
    const __m256i fractionStep = _mm256_set1_epi32(static_cast<int>(static_cast<std::uint32_t>(eight)));
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256 scale = _mm256_set1_ps(kFractionScale);
    const __m256 shift16 = _mm256_set1_ps(65536.0f);
    __m256 gl = _mm256_set1_ps(run.gain[0]), gr = _mm256_set1_ps(run.gain[1]);
    const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 dl = _mm256_set1_ps(run.delta[0]), dr = _mm256_set1_ps(run.delta[1]);
    const bool mono = run.right == run.left;
    for (std::uint32_t g = 0; g < groups; ++g) {
        // The fraction as a float exactly as a plain conversion rounds it: two exact halves, one rounding.
        const __m256 high = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(vFraction, 16)), shift16);
        const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(vFraction, low16));
        const __m256 t = _mm256_mul_ps(_mm256_add_ps(high, low), scale);
        _mm256_store_si256(reinterpret_cast<__m256i*>(index), vIndex);
        const __m256 l = Interpolate8(run.left, index, t);
        const __m256 r = mono ? l : Interpolate8(run.right, index, t);
        if constexpr (Ramp) {
            const __m256 k = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(8 * g)), lanes);
            gl = _mm256_add_ps(_mm256_set1_ps(run.gain[0]), _mm256_mul_ps(dl, k));
            gr = _mm256_add_ps(_mm256_set1_ps(run.gain[1]), _mm256_mul_ps(dr, k));
        }
        const __m256 vl = _mm256_mul_ps(l, gl), vr = _mm256_mul_ps(r, gr);
        const __m256 lo = _mm256_unpacklo_ps(vl, vr), hi = _mm256_unpackhi_ps(vl, vr);
        float* o = out + 16 * std::size_t{g};
        _mm256_storeu_ps(o, _mm256_add_ps(_mm256_loadu_ps(o), _mm256_permute2f128_ps(lo, hi, 0x20)));
        _mm256_storeu_ps(o + 8, _mm256_add_ps(_mm256_loadu_ps(o + 8), _mm256_permute2f128_ps(lo, hi, 0x31)));
        // Eight steps on: a fraction that wrapped carries one more frame.
        const __m256i moved = _mm256_add_epi32(vFraction, fractionStep);
        const __m256i carry = _mm256_cmpgt_epi32(_mm256_xor_si256(vFraction, sign), _mm256_xor_si256(moved, sign));
        vIndex = _mm256_sub_epi32(_mm256_add_epi32(vIndex, wholeStep), carry);
        vFraction = moved;
    }
}

}  // namespace

void CubicRunAvx2(const CubicRun& run, float* out, std::uint32_t count)
{
    const std::uint32_t groups = count / 8;
    if (groups > 0) {
        if (run.delta[0] != 0.0f || run.delta[1] != 0.0f)
            CubicGroups<true>(run, out, groups);
        else
            CubicGroups<false>(run, out, groups);
    }
    const std::uint32_t done = groups * 8;
    if (done < count) {
        CubicRun rest = run;
        const std::uint64_t position = run.fraction + done * run.step;
        rest.left += position >> 32;
        rest.right += position >> 32;
        rest.fraction = static_cast<std::uint32_t>(position);
        rest.gain[0] += run.delta[0] * static_cast<float>(done);
        rest.gain[1] += run.delta[1] * static_cast<float>(done);
        CubicRunPlain(rest, out + 2 * std::size_t{done}, count - done);
    }
}

__attribute__((target("avx2"))) void Samples16Avx2(const std::uint8_t* bytes, float* out, std::uint32_t count)
{
    const __m256 scale = _mm256_set1_ps(1.0f / 32768.0f);
    std::uint32_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * std::size_t{k}));
        _mm256_storeu_ps(out + k, _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(words)), scale));
    }
    for (; k < count; ++k) {
        std::int16_t value;
        std::memcpy(&value, bytes + 2 * std::size_t{k}, 2);
        out[k] = static_cast<float>(value) * (1.0f / 32768.0f);
    }
}
#else
void Samples16Avx2(const std::uint8_t* bytes, float* out, std::uint32_t count)
{
    for (std::uint32_t k = 0; k < count; ++k) {
        std::int16_t value;
        std::memcpy(&value, bytes + 2 * std::size_t{k}, 2);
        out[k] = static_cast<float>(value) * (1.0f / 32768.0f);
    }
}

void CubicRunAvx2(const CubicRun& run, float* out, std::uint32_t count) { CubicRunPlain(run, out, count); }
#endif

bool CubicUsesAvx2() { return Avx2InUse().load(std::memory_order_relaxed); }

bool SetCubicAvx2(bool on) { return Avx2InUse().exchange(on && ProcessorHasAvx2()); }

}  // namespace fennic::dsound
