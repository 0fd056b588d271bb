// The SDL audio device: 16-bit stereo at 44100 Hz (or the device's rate), the callback pulls the mix.
#include "platform/backend/sdl/sdlLibrary.h"

#include <atomic>

#include "platform/backend/audio.h"
#include "platform/backend/sdl/sdlLoad.h"

namespace fennic::backend {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

struct SdlAudio {
    AudioSink sink{};
    std::atomic<SDL_AudioDeviceID> device{0};
};

SdlAudio g_audio;

void SDLCALL Pull(void*, Uint8* stream, int length)
{
    std::uint32_t frames = static_cast<std::uint32_t>(length) / 4;
    g_audio.sink.render(g_audio.sink.context, reinterpret_cast<std::int16_t*>(stream), frames);
}

// Called on whichever thread queues the event; only the sink's lost hook runs here.
int SDLCALL WatchRemoval(void*, SDL_Event* event)
{
    if (event->type == SDL_AUDIODEVICEREMOVED && !event->adevice.iscapture &&
        event->adevice.which == g_audio.device.load() && g_audio.sink.lost)
        g_audio.sink.lost(g_audio.sink.context, true);
    return 0;
}

bool SdlOpen(const AudioSink& sink, std::uint32_t* rate, std::string* error)
{
    if (g_audio.device.load() != 0) {
        if (error)
            *error = "the audio device is already open";
        return false;
    }
    if (!sdl_detail::LoadSdl(error))
        return false;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        if (error)
            *error = std::string("SDL audio could not start: ") + SDL_GetError();
        return false;
    }
    g_audio.sink = sink;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = Pull;
    SDL_AudioSpec obtained{};
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        if (error)
            *error = std::string("no audio device could be opened: ") + SDL_GetError();
        g_audio.sink = AudioSink{};
        SDL_QuitSubSystem(kSubsystems);
        return false;
    }
    g_audio.device.store(device);
    SDL_AddEventWatch(WatchRemoval, nullptr);
    *rate = static_cast<std::uint32_t>(obtained.freq);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlClose()
{
    SDL_AudioDeviceID device = g_audio.device.load();
    if (device == 0)
        return;
    SDL_DelEventWatch(WatchRemoval, nullptr);
    SDL_CloseAudioDevice(device);  // returns once the callback has finished for good
    g_audio.device.store(0);
    g_audio.sink = AudioSink{};
    SDL_QuitSubSystem(kSubsystems);
}

}  // namespace

extern const AudioDriver g_sdlAudio = {"sdl", SdlOpen, SdlClose};

}  // namespace fennic::backend
