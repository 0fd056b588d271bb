// The show's capture: its frames and, at the end, the whole mix as audio.wav.
#include "app/capture.h"

#include <filesystem>
#include <vector>

#include "platform/backend/headlessAudio.h"
#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"

bool StartShowCapture(const std::string& folder, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        *error = "cannot make the capture folder \"" + folder + "\": " + code.message();
        return false;
    }
    std::string why;
    if (!StartFrameCapture(folder, &why)) {
        *error = "cannot capture frames into \"" + folder + "\"" + (why.empty() ? "" : ": " + why);
        return false;
    }
    fennic::backend::headless_audio::StartCapture();
    return true;
}

bool FinishShowCapture(const std::string& folder, std::string* error)
{
    const std::uint32_t lostFrames = StopFrameCapture();
    std::vector<std::int16_t> samples = fennic::backend::headless_audio::TakeCapture();
    fennic::backend::headless_audio::StopCapture();

    const WAVEFORMATEX format = PcmWaveFormat(2, fennic::backend::headless_audio::kRate, 16);
    std::string path = (std::filesystem::path(folder) / "audio.wav").string();
    UINT bytes = static_cast<UINT>(samples.size() * sizeof(std::int16_t));
    DWORD frames = static_cast<DWORD>(samples.size() / 2);
    // An empty mix still makes a valid file: a data chunk of no samples.
    static const BYTE kNothing[4] = {};
    const BYTE* data = samples.empty() ? kNothing : reinterpret_cast<const BYTE*>(samples.data());
    if (WaveFileSave(path.c_str(), bytes, frames, &format, data) != 0) {
        *error = "cannot write \"" + path + "\"";
        return false;
    }
    if (lostFrames > 0) {
        *error = std::to_string(lostFrames) + (lostFrames == 1 ? " captured frame" : " captured frames") +
                 " could not be written into \"" + folder + "\"; check that the folder is writable and the disk has room";
        return false;
    }
    return true;
}

void AbandonShowCapture()
{
    StopFrameCapture();
    fennic::backend::headless_audio::StopCapture();
}
