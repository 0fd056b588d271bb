// The files bench_peers works on: the photo-like pictures of bench_pcxDecode and one long WAVE file.
#pragma once

#include <string>
#include <vector>

namespace fennic::bench {

// The whole file, or an empty vector when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);

// Writes 50 MB of 16-bit stereo samples at 44100 Hz with the library's writer; false when it cannot.
bool WriteLongWave(const std::string& path);

}  // namespace fennic::bench
