// 64 moving 3D voices for one second of 44100 Hz stereo: our mixer (cubic) beside OpenAL Soft's loopback device
// (its linear resampler, its default, and its cubic one), the same sounds, positions, speeds and pitches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/ds3DModel.h"
#include "platform/dsound/dsMixer.h"

#if FENNIC_BENCH_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace {

using fennic::dsound::Mixer;
using fennic::dsound::SoundMemory;
using fennic::dsound::Voice;

constexpr std::uint32_t kOutputRate = 44100;
constexpr std::uint32_t kPiece = 512;  // frames between moves, as a device period would be
constexpr std::uint32_t kRamp = kOutputRate * Mixer::kRampMs / 1000;
constexpr int kVoices = 64;
const std::uint32_t kRates[] = {22050, 32000, 48000, 11025, 37800, 16000};

// One second of a 440 Hz tone at rate, 16-bit mono.
std::vector<std::int16_t> Tone(std::uint32_t rate)
{
    std::vector<std::int16_t> samples(rate);
    for (std::uint32_t i = 0; i < rate; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / rate)));
    return samples;
}

// Sound k on a circle of its own around the listener, moved on by one piece each turn, so that its
// distance, side and speed along the line (its Doppler pitch) change all the time.
void Move(int k, int turn, float position[3], float velocity[3])
{
    const double radius = 2.0 + k % 7;
    const double speed = 0.5 + 0.1 * (k % 5);  // radians per second
    const double angle = k * 0.7 + speed * turn * kPiece / kOutputRate;
    position[0] = static_cast<float>(radius * std::cos(angle));
    position[1] = 0.0f;
    position[2] = static_cast<float>(radius * std::sin(angle) + 1.5);
    velocity[0] = static_cast<float>(-radius * speed * std::sin(angle));
    velocity[1] = 0.0f;
    velocity[2] = static_cast<float>(radius * speed * std::cos(angle));
}

void BM_Mix64MovingVoicesOurs(benchmark::State& state)
{
    Mixer mixer(kOutputRate);
    std::vector<std::unique_ptr<Voice>> voices;
    std::vector<DS3DBUFFER> sounds(kVoices, fennic::dsound::DefaultBuffer3D());
    DS3DLISTENER listener{};
    listener.dwSize = sizeof listener;
    listener.vOrientFront = {0, 0, 1};
    listener.vOrientTop = {0, 1, 0};
    listener.flDistanceFactor = 1;
    listener.flRolloffFactor = 1;
    listener.flDopplerFactor = 1;
    for (int k = 0; k < kVoices; ++k) {
        const std::uint32_t rate = kRates[k % 6];
        const std::vector<std::int16_t> tone = Tone(rate);
        auto voice = std::make_unique<Voice>();
        voice->memory = std::make_shared<SoundMemory>();
        voice->memory->size = rate * 2;
        voice->memory->bytes.reset(static_cast<std::uint8_t*>(std::malloc(voice->memory->size)));
        std::memcpy(voice->memory->bytes.get(), tone.data(), voice->memory->size);
        voice->layout = {1, 16, 2};
        voice->frames = rate;
        voice->frequency = rate;
        voice->cursor.MoveTo(static_cast<std::uint32_t>(k) * 997 % rate);
        voice->Start(true, kRamp);
        std::lock_guard<std::mutex> guard(mixer.Lock());
        mixer.AddVoice(voice.get());
        voices.push_back(std::move(voice));
    }
    std::vector<std::int16_t> out(2 * kOutputRate);
    int turn = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kOutputRate; done += kPiece, ++turn) {
            {
                std::lock_guard<std::mutex> guard(mixer.Lock());
                for (int k = 0; k < kVoices; ++k) {
                    float position[3], velocity[3];
                    Move(k, turn, position, velocity);
                    sounds[k].vPosition = {position[0], position[1], position[2]};
                    sounds[k].vVelocity = {velocity[0], velocity[1], velocity[2]};
                    const fennic::dsound::Placement placement = fennic::dsound::Place(sounds[k], listener, true);
                    voices[k]->Place(placement.gain[0], placement.gain[1], placement.pitch, placement.placed, kRamp);
                }
            }
            mixer.Render(out.data() + 2 * done, std::min(kPiece, kOutputRate - done));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("cubic, one second of output per iteration");
}
double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

BENCHMARK(BM_Mix64MovingVoicesOurs)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);

#if FENNIC_BENCH_OPENAL
// OpenAL Soft through its loopback device: the same one second, rendered piece by piece after each move.
void BM_Mix64MovingVoicesOpenal(benchmark::State& state)
{
    const char* wanted = state.range(0) ? "Cubic" : "Linear";
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !render) {
        state.SkipWithError("OpenAL Soft has no loopback device here");
        return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 static_cast<ALCint>(kOutputRate),
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 kVoices,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const ALfloat orientation[] = {0, 0, 1, 0, 1, 0};
    alListenerfv(AL_ORIENTATION, orientation);
    // The resampler by name (OpenAL Soft lists them).
    ALint resampler = alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
    auto resamplerName = reinterpret_cast<const ALchar* (*)(ALenum, ALsizei)>(alGetProcAddress("alGetStringiSOFT"));
    const ALint resamplers = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; resamplerName && i < resamplers; ++i)
        if (std::strstr(resamplerName(AL_RESAMPLER_NAME_SOFT, i), wanted) == resamplerName(AL_RESAMPLER_NAME_SOFT, i))
            resampler = i;
    std::vector<ALuint> buffers(kVoices), sources(kVoices);
    alGenBuffers(kVoices, buffers.data());
    alGenSources(kVoices, sources.data());
    for (int k = 0; k < kVoices; ++k) {
        const std::uint32_t rate = kRates[k % 6];
        const std::vector<std::int16_t> tone = Tone(rate);
        alBufferData(buffers[k], AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2),
                     static_cast<ALsizei>(rate));
        alSourcei(sources[k], AL_BUFFER, static_cast<ALint>(buffers[k]));
        alSourcei(sources[k], AL_LOOPING, AL_TRUE);
        alSourcei(sources[k], AL_SOURCE_RESAMPLER_SOFT, resampler);
        alSourcei(sources[k], AL_SAMPLE_OFFSET, static_cast<ALint>(static_cast<std::uint32_t>(k) * 997 % rate));
        alSourcePlay(sources[k]);
    }
    if (alGetError() != AL_NO_ERROR) {
        state.SkipWithError("OpenAL Soft refused the sources");
        return;
    }
    std::vector<std::int16_t> out(2 * kOutputRate);
    int turn = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kOutputRate; done += kPiece, ++turn) {
            for (int k = 0; k < kVoices; ++k) {
                float position[3], velocity[3];
                Move(k, turn, position, velocity);
                alSourcefv(sources[k], AL_POSITION, position);
                alSourcefv(sources[k], AL_VELOCITY, velocity);
            }
            render(device, out.data() + 2 * done, static_cast<ALCsizei>(std::min(kPiece, kOutputRate - done)));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(resamplerName ? resamplerName(AL_RESAMPLER_NAME_SOFT, resampler) : wanted) +
                   ", one second of output per iteration");
    alDeleteSources(kVoices, sources.data());
    alDeleteBuffers(kVoices, buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_Mix64MovingVoicesOpenal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Min);
#endif

}  // namespace

BENCHMARK_MAIN();
