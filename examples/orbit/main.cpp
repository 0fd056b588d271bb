// lumivane-orbit: a sound moved once around the listener through FxDS3DBuffer, written to a WAVE file or played.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"
#include "sound/fxDS.h"
#include "sound/fxDS3DBuffer.h"
#include "sound/fxWave.h"

#include "orbitOptions.h"
#include "orbitPath.h"

#ifndef ORBIT_VERSION
#define ORBIT_VERSION "0.0.0"
#endif

namespace {

constexpr DWORD kStepMs = 10;  // how often the sound is moved

int Fail(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", orbit::kProgramName, message.c_str());
    return 1;
}

// Two seconds of a 440 Hz tone with its octave, 16-bit mono at 22050 Hz: the sound when no WAVE is given.
bool WriteTone(const std::string& path)
{
    std::vector<std::int16_t> samples(2 * 22050);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / 22050;
        samples[i] = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 440 * t) + 3000 * std::sin(2 * M_PI * 880 * t));
    }
    const WAVEFORMATEX format = PcmWaveFormat(1, 22050, 16);
    return WaveFileSave(path.c_str(), static_cast<UINT>(samples.size() * 2), static_cast<DWORD>(samples.size()),
                        &format, reinterpret_cast<const BYTE*>(samples.data())) == 0;
}

// The WAVE writer writes beside the target and renames into place, so a failed run leaves no half file.
bool WriteMix(const std::string& path, const std::vector<std::int16_t>& samples)
{
    const WAVEFORMATEX format = PcmWaveFormat(2, fennic::backend::headless_audio::kRate, 16);
    return WaveFileSave(path.c_str(), static_cast<UINT>(samples.size() * sizeof(std::int16_t)),
                        static_cast<DWORD>(samples.size() / 2), &format,
                        reinterpret_cast<const BYTE*>(samples.data())) == 0;
}

// Moves the sound once round the listener, setting its position and velocity every kStepMs.
void Orbit(FxDS3DBuffer& sound, IDirectSound3DListener* listener, double seconds)
{
    const auto steps = static_cast<long>(seconds * 1000.0 / kStepMs + 0.5);
    for (long step = 1; step <= steps; ++step) {
        Sleep(kStepMs);
        // Position and velocity change together, at the commit.
        const orbit::Point point = orbit::At(step * (kStepMs / 1000.0), seconds);
        sound.SetPosition(&point.position, DS3D_DEFERRED);
        sound.SetVelocity(point.velocity.x, point.velocity.y, point.velocity.z, DS3D_DEFERRED);
        listener->CommitDeferredSettings();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    orbit::Settings settings;
    if (auto code = orbit::ParseArguments(argc, argv, ORBIT_VERSION, &settings))
        return *code;

    // Writing a file needs no sound card: the headless backend mixes on virtual time, as fast as it can.
    // Otherwise the backend is the library's choice: FENNIC_BACKEND, else SDL.
    namespace backend = fennic::backend;
    if (!settings.out.empty() && !backend::Choose(backend::Kind::Headless))
        return Fail("the sound backend was chosen already");

    std::string wave = settings.wave;
    std::string tone;
    if (wave.empty()) {
        tone = (std::filesystem::temp_directory_path() / ("lumivane-orbit-" + std::to_string(getpid()) + ".wav")).string();
        if (!WriteTone(tone))
            return Fail("cannot write a tone to \"" + tone + "\"");
        wave = tone;
    }

    // DirectSound is opened for a window; this program shows none, so a bare handle stands for it.
    static HWND__ window;
    FxDS device;
    if (!device.Create(&window)) {
        std::filesystem::remove(tone);
        const std::string why = fennic::dsound::LastDeviceError();
        return Fail("cannot open the sound output" + (why.empty() ? std::string() : ": " + why) +
                    (settings.out.empty() ? "; give --out FILE.wav to write the mix to a file instead" : ""));
    }
    FxDS3DBuffer sound;
    const bool loaded = sound.Load(&device, wave.c_str());
    std::error_code ignored;
    std::filesystem::remove(tone, ignored);  // loaded whole: the tone file is no longer needed
    if (!loaded)
        return Fail("cannot play \"" + wave + "\": " +
                    (*WaveFileFailureText() ? WaveFileFailureText() : "it cannot be loaded"));

    // The listener at the origin, facing ahead; the device keeps its roll-off and Doppler factors.
    IDirectSound3DListener* listener = device.m_pListener;
    listener->SetPosition(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    listener->SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, DS3D_DEFERRED);
    listener->CommitDeferredSettings();

    const bool capture = backend::Current() == backend::Kind::Headless;
    if (capture)
        backend::headless_audio::StartCapture();
    const orbit::Point start = orbit::At(0.0, settings.seconds);
    sound.SetPosition(&start.position, DS3D_IMMEDIATE);
    sound.SetVelocity(start.velocity.x, start.velocity.y, start.velocity.z, DS3D_IMMEDIATE);
    if (!sound.Play(DSBPLAY_LOOPING))
        return Fail("cannot start playing \"" + wave + "\"");
    Orbit(sound, listener, settings.seconds);
    sound.Stop();
    Sleep(kStepMs);  // the stop's short fade

    const char* what = settings.wave.empty() ? "a tone" : settings.wave.c_str();
    if (!capture) {
        std::printf("%s: played %s once round (%.1f s)\n", orbit::kProgramName, what, settings.seconds);
        return 0;
    }
    const std::vector<std::int16_t> mix = backend::headless_audio::TakeCapture();
    backend::headless_audio::StopCapture();
    const double seconds = static_cast<double>(mix.size() / 2) / backend::headless_audio::kRate;
    if (settings.out.empty()) {
        std::printf("%s: played %s once round headless (%.1f s mixed)\n", orbit::kProgramName, what, seconds);
        return 0;
    }
    if (!WriteMix(settings.out, mix))
        return Fail("cannot write \"" + settings.out + "\": " + WaveFileFailureText());
    std::printf("%s: wrote %s (%.1f s)\n", orbit::kProgramName, settings.out.c_str(), seconds);
    return 0;
}
