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

bool WriteWave(const std::string& path, int channels, int rate, const std::int16_t* samples, std::size_t count)
{
    const WAVEFORMATEX format = PcmWaveFormat(static_cast<WORD>(channels), static_cast<DWORD>(rate), 16);
    return WaveFileSave(path.c_str(), static_cast<UINT>(count * 2), static_cast<DWORD>(count / channels), &format,
                        reinterpret_cast<const BYTE*>(samples)) == 0;
}

bool WriteNoiseWave(const std::string& path, std::size_t bytes)
{
    std::vector<BYTE> samples(bytes);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<BYTE>(i * 2654435761u >> 24);
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    return WaveFileSave(path.c_str(), static_cast<UINT>(bytes), static_cast<DWORD>(bytes / 4), &format,
                        samples.data()) == 0;
}

bool WriteLongWave(const std::string& path) { return WriteNoiseWave(path, kLongWaveSampleBytes); }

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
