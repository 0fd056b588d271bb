// Fuzz target: WaveFileOpen, WaveFileSeekData, WaveFileRead in small blocks, a rewind, and the chunk copier.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzzScratch.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

fennic::fuzz::Scratch& TheScratch()
{
    static fennic::fuzz::Scratch scratch("input.wav", "extra.riff");
    return scratch;
}

// Reads the data in blocks of `block` bytes until a short block; checks the counts as it goes.
std::vector<BYTE> ReadAll(HMMIO hmmio, MMCKINFO* ck, UINT block, int* result)
{
    std::vector<BYTE> all;
    std::vector<BYTE> part(block);
    for (;;) {
        const UINT before = ck->cksize;
        UINT got = 0;
        *result = WaveFileRead(hmmio, block, part.data(), ck, &got);
        const UINT expected = before < block ? before : block;
        if (ck->cksize != before - expected)
            std::abort();
        if (*result != 0) {
            if (got != 0)
                std::abort();
            return all;
        }
        if (got != expected)
            std::abort();
        all.insert(all.end(), part.begin(), part.begin() + got);
        if (got < block)
            return all;
    }
}

}  // namespace

// The first two bytes choose the block size; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const UINT block = 1 + ((data[0] | (data[1] << 8)) % 4096);
    const fennic::fuzz::Scratch& scratch = TheScratch();
    scratch.WriteInput(data + 2, size - 2);
    const std::size_t blocks = fennic::global_memory::LiveBlocks();

    HMMIO hmmio = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    if (WaveFileOpen(scratch.input.c_str(), &hmmio, &format, &riff) != 0) {
        if (hmmio || format)
            std::abort();
        return 0;
    }
    MMCKINFO ck{};
    if (WaveFileSeekData(&hmmio, &ck, &riff) == 0) {
        const DWORD total = ck.cksize;
        int result = 0;
        const std::vector<BYTE> first = ReadAll(hmmio, &ck, block, &result);
        if (result == 0 && first.size() != total)
            std::abort();
        if (WaveFileSeekData(&hmmio, &ck, &riff) != 0 || ck.cksize != total)
            std::abort();
        int again = 0;
        const std::vector<BYTE> second = ReadAll(hmmio, &ck, block, &again);
        if (again != result || second != first)
            std::abort();
    }
    HMMIO out = mmioOpenA(scratch.output.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    if (!out)
        std::abort();
    MMCKINFO scratchCk{};
    WaveFileCopyExtraChunks(&hmmio, &scratchCk, &riff, &out);
    mmioClose(out, 0);
    WaveFileClose(&hmmio, &format);
    if (hmmio || format || fennic::global_memory::LiveBlocks() != blocks)
        std::abort();
    return 0;
}
