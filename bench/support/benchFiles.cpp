// What several benchmarks share.
#include "bench/support/benchFiles.h"

#include <fstream>
#include <iterator>

#include "gfx/fxPage.h"
#include "image/fxPcxDecoder.h"
#include "sound/fxWave.h"

namespace fennic::bench {

std::vector<unsigned char> ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteLongWave(const std::string& path)
{
    constexpr UINT kSampleBytes = kLongWaveSampleBytes;
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    std::vector<BYTE> samples(kSampleBytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    return WaveFileSave(path.c_str(), kSampleBytes, kSampleBytes / 4, &format, samples.data()) == 0;
}

void DecodePcxFromMemory(benchmark::State& state, const std::vector<unsigned char>& file)
{
    FxPage page;
    page.Create(640, 480, 16);
    for (auto _ : state) {
        FxPcxDecoder decoder;
        if (decoder.DecodeMemory(&page, file.data(), file.size(), nullptr) != 1) {
            state.SkipWithError("cannot decode");
            break;
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace fennic::bench
