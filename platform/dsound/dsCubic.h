// The cubic resampler's inner loop over frames already fetched as floats: a plain loop and an AVX2 one.
#pragma once

#include <cstdint>

namespace fennic::dsound {

// Output frame k interpolates frames i..i+3 of left (and right) at t, where i and t are the whole and
// the fractional part (32 bits) of fraction + k * step: Catmull-Rom through them, scaled by the gains
// (which move by delta each frame on a ramp) and added into out, interleaved stereo.
struct CubicRun {
    const float* left;
    const float* right;  // left again for a mono sound
    std::uint32_t fraction;
    std::uint64_t step;
    float gain[2];
    float delta[2];
};

// count 16-bit samples from bytes (little-endian, one after another) as floats in -1..1, eight at a time.
void Samples16Avx2(const std::uint8_t* bytes, float* out, std::uint32_t count);

void CubicRunPlain(const CubicRun& run, float* out, std::uint32_t count);
void CubicRunAvx2(const CubicRun& run, float* out, std::uint32_t count);

// Whether the mixer takes the AVX2 loop: this processor has it, unless turned off (tests compare both ways).
bool CubicUsesAvx2();
// Turns the AVX2 loop off or back on (on only where the processor has it); returns what was in use.
bool SetCubicAvx2(bool on);

}  // namespace fennic::dsound
