// 16-bit PCM WAVE files through WaveFileSave.
#include "common/waveOut.h"

#include <cstdio>
#include <limits>

#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"

namespace lumivane::tools {

bool WriteWave16(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate,
                 std::string& error)
{
    const WAVEFORMATEX format = PcmWaveFormat(static_cast<WORD>(channels), static_cast<DWORD>(rate), 16);

    // The RIFF sizes are 32 bits; the headers take a few dozen bytes of that.
    if (samples.size() > (std::numeric_limits<UINT>::max() - 1024u) / sizeof(std::int16_t)) {
        error = "cannot write '" + path + "': the sound is too long for a WAVE file";
        return false;
    }
    const UINT bytes = static_cast<UINT>(samples.size() * sizeof(std::int16_t));
    const int result = WaveFileSave(path.c_str(), bytes, static_cast<DWORD>(samples.size() / channels), &format,
                                    reinterpret_cast<const BYTE*>(samples.data()));
    if (result != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(result));
        error = "cannot write '" + path + "' (WAVE writer error " + code + ")";
        return false;
    }
    return true;
}

}  // namespace lumivane::tools
