// Fuzz target: WaveFileLoad of a whole file, and for files it accepts, a save and reload that must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzzScratch.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

fennic::fuzz::Scratch& TheScratch()
{
    static fennic::fuzz::Scratch scratch("input.wav", "saved.wav");
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fennic::fuzz::Scratch& scratch = TheScratch();
    scratch.WriteInput(data, size);
    const std::size_t blocks = fennic::global_memory::LiveBlocks();

    UINT bytes = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* samples = nullptr;
    const int result = WaveFileLoad(scratch.input.c_str(), &bytes, nullptr, &format, &samples);
    if (result != 0) {
        if (format || samples || bytes != 0)
            std::abort();
    } else {
        if (!format || !samples || GlobalSize(samples) != bytes ||
            GlobalSize(format) != sizeof(WAVEFORMATEX) + format->cbSize || bytes > size)
            std::abort();
        // What was read can be written and read back unchanged.
        const DWORD frames = format->nBlockAlign ? bytes / format->nBlockAlign : 0;
        if (WaveFileSave(scratch.output.c_str(), bytes, frames, format, samples) != 0)
            std::abort();
        UINT again = 0;
        WAVEFORMATEX* format2 = nullptr;
        BYTE* samples2 = nullptr;
        if (WaveFileLoad(scratch.output.c_str(), &again, nullptr, &format2, &samples2) != 0 || again != bytes ||
            std::memcmp(samples, samples2, bytes) != 0 ||
            std::memcmp(format, format2, sizeof(WAVEFORMATEX) + format->cbSize) != 0)
            std::abort();
        GlobalFree(format2);
        GlobalFree(samples2);
        GlobalFree(format);
        GlobalFree(samples);
    }
    if (fennic::global_memory::LiveBlocks() != blocks)
        std::abort();
    return 0;
}
