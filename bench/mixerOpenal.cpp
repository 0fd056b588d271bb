// 64 moving 3D voices for one second of 44100 Hz stereo: our mixer (cubic) beside OpenAL Soft's loopback device
// (its linear resampler, its default, and its cubic one), the same sounds, positions, speeds and pitches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/movingVoices.h"

#if FENNIC_BENCH_OPENAL
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

namespace {

using bench::kOutputRate;
using bench::kPiece;
using bench::kVoiceRates;
using fennic::dsound::Mixer;
using fennic::dsound::Voice;
constexpr int kVoices = bench::kMovingVoices;

void BM_Mix64MovingVoicesOurs(benchmark::State& state)
{
    Mixer mixer(kOutputRate);
    std::vector<std::unique_ptr<Voice>> voices;
    std::vector<DS3DBUFFER> sounds(kVoices, fennic::dsound::DefaultBuffer3D());
    const DS3DLISTENER listener = bench::Listener();
    for (int k = 0; k < kVoices; ++k) {
        voices.push_back(bench::MakeVoice(kVoiceRates[k % 6], 1, static_cast<std::uint32_t>(k) * 997));
        std::lock_guard<std::mutex> guard(mixer.Lock());
        mixer.AddVoice(voices.back().get());
    }
    std::vector<std::int16_t> out(2 * kOutputRate);
    int turn = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kOutputRate; done += kPiece, ++turn) {
            {
                std::lock_guard<std::mutex> guard(mixer.Lock());
                for (int k = 0; k < kVoices; ++k)
                    bench::Place(*voices[k], sounds[k], listener, k, turn);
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
        const std::uint32_t rate = kVoiceRates[k % 6];
        const std::vector<std::int16_t> tone = bench::Tone(rate);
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
                bench::Move(k, turn, position, velocity);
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
