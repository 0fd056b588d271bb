// What several benchmarks share: reading a whole file, writing music, and a PCX decode loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fennic::bench {

// The whole file, or an empty vector when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);

// Writes `count` 16-bit samples (interleaved when stereo) as a WAVE file with the library's writer; false
// when it cannot.
bool WriteWave(const std::string& path, int channels, int rate, const std::int16_t* samples, std::size_t count);
// Writes `bytes` bytes of noise as 16-bit stereo samples at 44100 Hz (the same bytes for the same length).
bool WriteNoiseWave(const std::string& path, std::size_t bytes);

// Sample bytes of the long WAVE file.
constexpr unsigned kLongWaveSampleBytes = 50u * 1024 * 1024;
// Writes that many bytes of 16-bit stereo samples at 44100 Hz with the library's writer; false when it cannot.
bool WriteLongWave(const std::string& path);

// Decodes the PCX file from memory into a 640 x 480 x 16 page once per iteration.
void DecodePcxFromMemory(benchmark::State& state, const std::vector<unsigned char>& file);

}  // namespace fennic::bench
