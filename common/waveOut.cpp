// 16-bit PCM WAVE files through the library's WAVE writer, beside their target.
#include "common/waveOut.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/afx/afxFileReplace.h"
#include "platform/mmio/mmio.h"
#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"

namespace lumivane::tools {

namespace {

// The system's reason when it gave one, else the writer's code.
std::string WhyNot(int systemError, int writerError)
{
    if (systemError != 0)
        return std::strerror(systemError);
    char code[48];
    std::snprintf(code, sizeof code, "WAVE writer error 0x%X", static_cast<unsigned>(writerError));
    return code;
}

}  // namespace

bool StageWave16(CFileReplacement& staged, const std::string& path, const std::vector<std::int16_t>& samples,
                 int channels, int rate, std::string& error)
{
    const WAVEFORMATEX format = PcmWaveFormat(static_cast<WORD>(channels), static_cast<DWORD>(rate), 16);
    // The RIFF sizes are 32 bits; the headers take a few dozen bytes of that.
    if (samples.size() > (std::numeric_limits<UINT>::max() - 1024u) / sizeof(std::int16_t)) {
        error = "cannot write '" + path + "': the sound is too long for a WAVE file";
        return false;
    }
    if (!staged.Begin(path.c_str())) {
        error = "cannot write '" + path + "': " + std::strerror(staged.GetErrorNumber());
        return false;
    }
    const UINT bytes = static_cast<UINT>(samples.size() * sizeof(std::int16_t));
    static const BYTE kNothing[4] = {};
    const BYTE* data = samples.empty() ? kNothing : reinterpret_cast<const BYTE*>(samples.data());
    HMMIO file = nullptr;
    MMCKINFO riff{}, chunk{};
    MMIOINFO info{};
    errno = 0;
    int result = WaveFileCreate(staged.GetTemporaryName(), &file, &format, &chunk, &riff);
    if (result == 0)
        result = WaveFileBeginData(&file, &chunk, &info);
    if (result == 0) {
        UINT written = 0;
        result = WaveFileWrite(file, bytes, data, &chunk, &written, &info);
    }
    if (result == 0)
        result = WaveFileFinish(&file, &chunk, &riff, &info, static_cast<DWORD>(samples.size() / channels));
    const int systemError = errno;
    if (result != 0) {
        if (file)
            mmioClose(file, 0);
        staged.Abandon();
        error = "cannot write '" + path + "': " + WhyNot(systemError, result);
        return false;
    }
    if (!staged.Finish()) {
        error = "cannot write '" + path + "': " + std::strerror(staged.GetErrorNumber());
        return false;
    }
    return true;
}

bool WriteWave16(const std::string& path, const std::vector<std::int16_t>& samples, int channels, int rate,
                 std::string& error)
{
    CFileReplacement staged;
    if (!StageWave16(staged, path, samples, channels, rate, error))
        return false;
    if (!staged.Commit()) {
        error = "cannot put '" + path + "' in place: " + std::strerror(staged.GetErrorNumber());
        return false;
    }
    return true;
}

}  // namespace lumivane::tools
