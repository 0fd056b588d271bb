// Fuzz target: a file streamed through FxDSStreamBuffer on the headless output, played, stopped, replayed, closed.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzScratch.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxDSStreamBuffer.h"

namespace {

fennic::fuzz::Scratch& TheScratch()
{
    static fennic::fuzz::Scratch scratch("input.wav", "unused.wav");
    return scratch;
}

FxDS& TheDevice()
{
    static FxDS* device = [] {
        fennic::backend::Choose(fennic::backend::Kind::Headless);
        fennic::backend::virtual_clock::SetReadStep(0);
        auto* opened = new FxDS;
        static int window;
        if (!opened->Create(reinterpret_cast<HWND>(&window)))
            std::abort();
        return opened;
    }();
    return *device;
}

}  // namespace

// The first byte chooses: bit 0 looping, bits 1-2 the block size (derived from the format, or 64,
// 1000 or 4096 bytes with 16 blocks); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    FxDS& device = TheDevice();
    const fennic::fuzz::Scratch& scratch = TheScratch();
    scratch.WriteInput(data + 1, size - 1);
    const std::size_t blocks = fennic::global_memory::LiveBlocks();
    const bool looping = data[0] & 1;
    static const DWORD kSteps[4] = {0, 64, 1000, 4096};
    {
        FxDSStreamBuffer stream;
        stream.m_wi.dwNotifyStep = kSteps[(data[0] >> 1) & 3];
        stream.m_wi.dwBufferSize = 16 * stream.m_wi.dwNotifyStep;
        if (stream.Load(&device, scratch.input.c_str())) {
            stream.PlayStream(looping ? TRUE : FALSE);
            fennic::backend::virtual_clock::Advance(150);
            stream.Stop();
            stream.PlayStream(looping ? FALSE : TRUE);
            fennic::backend::virtual_clock::Advance(40);
        }
    }
    if (FxDSStreamCount() != 0 || fennic::global_memory::LiveBlocks() != blocks)
        std::abort();
    return 0;
}
