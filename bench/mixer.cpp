// Mixing cost: one voice per frame, and 64 voices for a second of audio, against a plain copy of the output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/dsMixer.h"

namespace {

using fennic::dsound::Mixer;
using fennic::dsound::SoundMemory;
using fennic::dsound::Voice;

constexpr std::uint32_t kOutputRate = 44100;
constexpr std::uint32_t kPiece = 512;  // frames between control changes, as a device period would be

std::shared_ptr<SoundMemory> MonoSine(std::uint32_t frames, double rate)
{
    auto memory = std::make_shared<SoundMemory>();
    memory->size = frames * 2;
    memory->bytes.reset(static_cast<std::uint8_t*>(std::malloc(memory->size)));
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto value = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / rate)));
        std::memcpy(memory->bytes.get() + 2 * i, &value, 2);
    }
    return memory;
}

// 16-bit mono voices at rates other than the output's, looping, each with its own volume and pan.
std::vector<std::unique_ptr<Voice>> MakeVoices(Mixer& mixer, int count)
{
    static const std::uint32_t rates[] = {22050, 32000, 48000, 11025, 37800, 16000};
    std::vector<std::unique_ptr<Voice>> voices;
    std::lock_guard<std::mutex> guard(mixer.Lock());
    for (int i = 0; i < count; ++i) {
        auto voice = std::make_unique<Voice>();
        std::uint32_t rate = rates[i % 6];
        voice->memory = MonoSine(rate, rate);
        voice->layout = {1, 16, 2};
        voice->frames = rate;
        voice->frequency = rate;
        voice->pan = (i * 1337) % 20001 - 10000;
        voice->volume = -(i * 37) % 3000;
        voice->cursor.MoveTo(static_cast<std::uint32_t>(i * 997) % rate);
        voice->Start(true, mixer.RampFrames());
        mixer.AddVoice(voice.get());
        voices.push_back(std::move(voice));
    }
    return voices;
}

// Every piece moves each voice's volume, so that the gain ramps run all the time.
void MixSecond(Mixer& mixer, std::vector<std::unique_ptr<Voice>>& voices, std::int16_t* out, int& turn)
{
    for (std::uint32_t done = 0; done < kOutputRate; done += kPiece) {
        {
            std::lock_guard<std::mutex> guard(mixer.Lock());
            for (auto& voice : voices) {
                voice->volume = (turn & 1) ? -300 : -900;
                voice->UpdateGains(mixer.RampFrames());
            }
        }
        ++turn;
        std::uint32_t n = std::min(kPiece, kOutputRate - done);
        mixer.Render(out + 2 * done, n);
    }
}

void BM_MixVoices(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Mixer mixer(kOutputRate);
    auto voices = MakeVoices(mixer, count);
    std::vector<std::int16_t> out(2 * kOutputRate);
    int turn = 0;
    for (auto _ : state) {
        MixSecond(mixer, voices, out.data(), turn);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double voiceFrames = static_cast<double>(count) * kOutputRate;
    state.counters["ns_per_voice_frame"] = benchmark::Counter(
        voiceFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("one second of 44100 Hz stereo output per iteration");
}
BENCHMARK(BM_MixVoices)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

// One voice alone, into the float accumulator: the cost of a voice-frame without the output's fixed
// work (clearing, clamping and converting the sum). The volume moves every piece, so it always ramps.
void BM_VoiceFrame(benchmark::State& state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    Voice voice;
    voice.memory = MonoSine(rate, rate);
    voice.layout = {1, 16, 2};
    voice.frames = rate;
    voice.frequency = rate;
    voice.pan = -1500;
    voice.Start(true, 220);
    std::vector<float> accumulator(2 * kPiece, 0.0f);
    int turn = 0;
    for (auto _ : state) {
        voice.volume = (++turn & 1) ? -300 : -900;
        voice.UpdateGains(220);
        voice.Mix(accumulator.data(), kPiece, kOutputRate);
        benchmark::DoNotOptimize(accumulator.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_voice_frame"] =
        benchmark::Counter(kPiece, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VoiceFrame)->Arg(22050)->Arg(32000)->Arg(48000);

// Baseline: copying the same second of output once.
void BM_CopyOutputSecond(benchmark::State& state)
{
    std::vector<std::int16_t> from(2 * kOutputRate, 1), to(2 * kOutputRate);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(std::int16_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOutputSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
