// lumivane-orbit: a sound moved once around the listener through FxDS3DBuffer, written to a WAVE file or played.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"
#include "sound/fxDS.h"
#include "sound/fxDS3DBuffer.h"
#include "sound/fxWave.h"
#include "common/cli.h"
#include "tools/orbit/orbitPath.h"

namespace {

const cli::Program kProgram{"lumivane-orbit", cli::ProjectVersion()};
constexpr double kDefaultSeconds = 8.0;
constexpr double kMostSeconds = 3600.0;
constexpr DWORD kStepMs = 10;  // how often the sound is moved

std::string About()
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "Plays WAVE (PCM, 8 or 16 bits, mono or stereo; stereo is mixed to mono) as a 3D sound that\n"
                  "goes once around the listener in N seconds: from %.1f m on the right round in front to\n"
                  "%.1f m on the left, then behind and back past the right ear, so that the distance, the\n"
                  "direction and the Doppler shift can all be heard.\n",
                  orbit::kNearest, orbit::kFarthest);
    return text;
}

// A number of seconds above 0 and at most kMostSeconds, with a fraction if need be ("2.5").
cli::ValueTaker Seconds(double* target)
{
    return [target](const std::string& value, std::string* error) {
        char* end = nullptr;
        errno = 0;
        const double parsed = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
        if (value.empty() || errno != 0 || *end != '\0' || !(parsed > 0.0) || parsed > kMostSeconds) {
            *error = "a number of seconds above 0 and at most 3600, not \"" + value + "\"";
            return false;
        }
        *target = parsed;
        return true;
    };
}

// The WAVE writer writes beside the target and renames into place, so a failed run leaves no half file.
bool WriteMix(const std::string& path, const std::vector<std::int16_t>& samples, std::string* error)
{
    const WAVEFORMATEX format = PcmWaveFormat(2, fennic::backend::headless_audio::kRate, 16);
    const UINT bytes = static_cast<UINT>(samples.size() * sizeof(std::int16_t));
    if (WaveFileSave(path.c_str(), bytes, static_cast<DWORD>(samples.size() / 2), &format,
                     reinterpret_cast<const BYTE*>(samples.data())) != 0) {
        *error = "cannot write \"" + path + "\": " + WaveFileFailureText();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string out;
    double seconds = kDefaultSeconds;
    std::vector<std::string> waves;
    cli::Parser parser(kProgram, "WAVE [--seconds N] [--out FILE.wav]", About());
    parser.Value("--seconds", "N", "how long one orbit takes (default 8, at most 3600)", Seconds(&seconds));
    parser.Value("--out", "FILE",
                 "write the mix to FILE (44100 Hz 16-bit stereo WAVE) instead of playing it;\n"
                 "made without a sound card, on virtual time",
                 cli::Text(&out));
    parser.Positional("WAVE", 1, 1, &waves);
    if (auto code = parser.Parse(argc, argv))
        return *code;
    const std::string& wave = waves.front();

    // Writing a file needs no sound card: the headless backend mixes on virtual time, as fast as it can.
    using fennic::backend::Kind;
    if (!fennic::backend::Choose(out.empty() ? Kind::Sdl : Kind::Headless))
        return cli::Fail(kProgram, "the sound backend was chosen already");

    // DirectSound is opened for a window; this program shows none, so a bare handle stands for it.
    static HWND__ window;
    FxDS device;
    if (!device.Create(&window)) {
        const std::string why = fennic::dsound::LastDeviceError();
        return cli::Fail(kProgram, "cannot open the sound output" + (why.empty() ? std::string() : ": " + why) +
                    (out.empty() ? "; give --out FILE.wav to write the mix to a file instead" : ""));
    }

    FxDS3DBuffer sound;
    if (!sound.Load(&device, wave.c_str()))
        return cli::Fail(kProgram, "cannot play \"" + wave + "\": " +
                                       (*WaveFileFailureText() ? WaveFileFailureText() : "it cannot be loaded"));

    // The listener at the origin, facing ahead; the device keeps its roll-off and Doppler factors.
    IDirectSound3DListener* listener = device.m_pListener;
    listener->SetPosition(0.0f, 0.0f, 0.0f, DS3D_DEFERRED);
    listener->SetOrientation(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, DS3D_DEFERRED);
    listener->CommitDeferredSettings();

    if (!out.empty())
        fennic::backend::headless_audio::StartCapture();
    const orbit::Point start = orbit::At(0.0, seconds);
    sound.SetPosition(&start.position, DS3D_IMMEDIATE);
    sound.SetVelocity(start.velocity.x, start.velocity.y, start.velocity.z, DS3D_IMMEDIATE);
    if (!sound.Play(DSBPLAY_LOOPING))
        return cli::Fail(kProgram, "cannot start playing \"" + wave + "\"");
    const auto steps = static_cast<long>(seconds * 1000.0 / kStepMs + 0.5);
    for (long step = 1; step <= steps; ++step) {
        Sleep(kStepMs);
        // Position and velocity change together, at the commit.
        const orbit::Point point = orbit::At(step * (kStepMs / 1000.0), seconds);
        sound.SetPosition(&point.position, DS3D_DEFERRED);
        sound.SetVelocity(point.velocity.x, point.velocity.y, point.velocity.z, DS3D_DEFERRED);
        listener->CommitDeferredSettings();
    }
    sound.Stop();
    Sleep(kStepMs);  // the stop's short fade

    if (out.empty())
        return 0;
    const std::vector<std::int16_t> mix = fennic::backend::headless_audio::TakeCapture();
    fennic::backend::headless_audio::StopCapture();
    std::string error;
    if (!WriteMix(out, mix, &error))
        return cli::Fail(kProgram, error);
    std::printf("%s: wrote %s (%.1f s)\n", kProgram.name.c_str(), out.c_str(),
                static_cast<double>(mix.size() / 2) / fennic::backend::headless_audio::kRate);
    return 0;
}
