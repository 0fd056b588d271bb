// libFuzzer target: any bytes as the show maker's music file, read by libavformat and libavcodec through
// our conversion (libswresample, channel mixing, trimming and the fade).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzzScratch.h"
#include "tools/makeshow/musicConvert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fennic::fuzz::Scratch scratch("music.bin", "unused");
    scratch.WriteInput(data, size);
    makeshow::Music music;
    std::string reason;
    // A short trim keeps every input quick, however long it claims to be.
    makeshow::ConvertMusic(scratch.input, 2.0, music, reason);
    return 0;
}
