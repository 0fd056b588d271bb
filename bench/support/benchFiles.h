// What several benchmarks share: reading a whole file, the long WAVE file, and a PCX decode loop.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace fennic::bench {

// The whole file, or an empty vector when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);

// Sample bytes of the long WAVE file.
constexpr unsigned kLongWaveSampleBytes = 50u * 1024 * 1024;
// Writes that many bytes of 16-bit stereo samples at 44100 Hz with the library's writer; false when it cannot.
bool WriteLongWave(const std::string& path);

// Decodes the PCX file from memory into a 640 x 480 x 16 page once per iteration.
void DecodePcxFromMemory(benchmark::State& state, const std::vector<unsigned char>& file);

}  // namespace fennic::bench
