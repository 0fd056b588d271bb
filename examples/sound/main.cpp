// fennic-sound [FILE.wav]: plays a WAVE file once as a sound loaded whole (FxDSBuffer), then again as a
// stream read from disk as it plays (FxDSStreamBuffer). Without a file it writes a short tune first.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/win32/input.h"
#include "platform/win32/sync.h"
#include "platform/win32/window.h"
#include "sound/fxDS.h"
#include "sound/fxDSBuffer.h"
#include "sound/fxDSStreamBuffer.h"
#include "sound/fxWave.h"

namespace {

// Four notes of a quarter second each, 16-bit mono at 22050 Hz.
bool WriteTune(const std::string& path)
{
    const double notes[] = {440.0, 554.4, 659.3, 880.0};
    const int rate = 22050, perNote = rate / 4;
    std::vector<std::int16_t> samples;
    for (double frequency : notes)
        for (int i = 0; i < perNote; ++i) {
            const double fade = 1.0 - static_cast<double>(i) / perNote;
            samples.push_back(static_cast<std::int16_t>(12000 * fade * std::sin(2 * M_PI * frequency * i / rate)));
        }
    const WAVEFORMATEX format = PcmWaveFormat(1, rate, 16);
    return WaveFileSave(path.c_str(), static_cast<UINT>(samples.size() * 2), static_cast<DWORD>(samples.size()),
                        &format, reinterpret_cast<const BYTE*>(samples.data())) == 0;
}

// Waits until the buffer has stopped playing (at most a minute); the milliseconds it played.
DWORD WaitUntilDone(FxDSBuffer& buffer)
{
    const DWORD start = GetTickCount();
    while (buffer.IsPlaying() && GetTickCount() - start < 60000)
        Sleep(10);
    return GetTickCount() - start;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string file = argc > 1 ? argv[1] : "";
    std::string own;
    if (file.empty()) {
        own = (std::filesystem::temp_directory_path() / ("fennic-sound-" + std::to_string(getpid()) + ".wav")).string();
        if (!WriteTune(own)) {
            std::fprintf(stderr, "fennic-sound: cannot write \"%s\"\n", own.c_str());
            return 1;
        }
        file = own;
    }

    // The sound device belongs to a window; a program without one hands it a bare handle.
    static HWND__ window;
    FxDS device;
    if (!device.Create(&window)) {
        std::fprintf(stderr, "fennic-sound: cannot open the sound output (FENNIC_BACKEND=headless runs without one)\n");
        return 1;
    }

    // A sound: the whole file in one buffer, played once.
    FxDSBuffer sound;
    if (!sound.Load(&device, file.c_str()) || !sound.Play(0)) {
        std::fprintf(stderr, "fennic-sound: cannot play \"%s\": it must be a PCM WAVE file\n", file.c_str());
        return 1;
    }
    const DWORD soundMs = WaitUntilDone(sound);

    // A stream: a buffer of about a second that a worker thread refills from the file as it plays.
    FxDSStreamBuffer stream;
    if (!stream.Load(&device, file.c_str()) || !stream.PlayStream(FALSE)) {
        std::fprintf(stderr, "fennic-sound: cannot stream \"%s\"\n", file.c_str());
        return 1;
    }
    const DWORD streamMs = WaitUntilDone(stream);
    stream.Close();
    if (!own.empty())
        std::filesystem::remove(own);

    std::printf("fennic-sound: played %s as a sound (%.1f s) and as a stream (%.1f s)\n",
                own.empty() ? file.c_str() : "a tune of its own", soundMs / 1000.0, streamMs / 1000.0);
    return 0;
}
