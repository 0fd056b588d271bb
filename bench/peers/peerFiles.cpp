// The files bench_peers works on.
#include "bench/peers/peerFiles.h"

#include <fstream>
#include <iterator>

#include "sound/fxWave.h"

namespace fennic::bench {

std::vector<unsigned char> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteLongWave(const std::string& path)
{
    constexpr UINT kSampleBytes = 50u * 1024 * 1024;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    std::vector<BYTE> samples(kSampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    return WaveFileSave(path.c_str(), kSampleBytes, kSampleBytes / 4, &format, samples.data()) == 0;
}

}  // namespace fennic::bench
