// 3D mixing cost: a moving placed voice against a plain resampled one, and 64 moving placed voices for a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/support/movingVoices.h"

namespace {

using bench::kOutputRate;
using bench::kPiece;
using bench::kRamp;
using bench::Listener;
using bench::MakeVoice;
using bench::Place;
using fennic::dsound::Mixer;
using fennic::dsound::Voice;

double Seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// One voice into the float accumulator, piece by piece, the plain one and the placed one taking
// turns so that both see the same machine: the plain voice's volume moves every piece (its gains
// always ramp), the placed voice is moved every piece (the model, its gain ramps and its glide).
void BM_PlacedVoiceAgainstPlain(benchmark::State& state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    auto plain = MakeVoice(rate, channels, 0);
    auto placed = MakeVoice(rate, channels, 0);
    DS3DBUFFER sound = fennic::dsound::DefaultBuffer3D();
    const DS3DLISTENER listener = Listener();
    std::vector<float> accumulator(2 * kPiece, 0.0f);
    double plainSeconds = 0, placedSeconds = 0;
    int turn = 0;
    std::uint64_t pieces = 0;
    for (auto _ : state) {
        for (int round = 0; round < 16; ++round, ++turn) {
            auto started = std::chrono::steady_clock::now();
            plain->volume = (turn & 1) ? -300 : -900;
            plain->UpdateGains(kRamp);
            plain->Mix(accumulator.data(), kPiece, kOutputRate);
            benchmark::DoNotOptimize(accumulator.data());
            plainSeconds += Seconds(started);

            started = std::chrono::steady_clock::now();
            Place(*placed, sound, listener, 3, turn);
            placed->Mix(accumulator.data(), kPiece, kOutputRate);
            benchmark::DoNotOptimize(accumulator.data());
            placedSeconds += Seconds(started);
            ++pieces;
        }
        benchmark::ClobberMemory();
    }
    const double frames = static_cast<double>(pieces) * kPiece;
    state.counters["plain_ns_per_voice_frame"] = plainSeconds * 1e9 / frames;
    state.counters["placed_ns_per_voice_frame"] = placedSeconds * 1e9 / frames;
    state.counters["placed_over_plain"] = placedSeconds / plainSeconds;
    state.SetLabel(channels == 2 ? "stereo sound, placed as mono" : "mono sound");
}
BENCHMARK(BM_PlacedVoiceAgainstPlain)->Args({22050, 1})->Args({32000, 1})->Args({48000, 1})->Args({22050, 2});

// 64 voices through the mixer for one second of output, every one moved every piece, against the
// same 64 voices plain with their volumes moving, in the same run.
void BM_Mix64MovingPlacedVoices(benchmark::State& state)
{
    constexpr int kVoices = bench::kMovingVoices;
    Mixer placedMixer(kOutputRate), plainMixer(kOutputRate);
    std::vector<std::unique_ptr<Voice>> placed, plain;
    std::vector<DS3DBUFFER> sounds(kVoices, fennic::dsound::DefaultBuffer3D());
    const DS3DLISTENER listener = Listener();
    for (int k = 0; k < kVoices; ++k) {
        placed.push_back(MakeVoice(bench::kVoiceRates[k % 6], 1, static_cast<std::uint32_t>(k) * 997));
        plain.push_back(MakeVoice(bench::kVoiceRates[k % 6], 1, static_cast<std::uint32_t>(k) * 997));
        std::lock_guard<std::mutex> a(placedMixer.Lock()), b(plainMixer.Lock());
        placedMixer.AddVoice(placed.back().get());
        plainMixer.AddVoice(plain.back().get());
    }
    std::vector<std::int16_t> out(2 * kOutputRate);
    double plainSeconds = 0, placedSeconds = 0;
    int turn = 0;
    std::uint64_t seconds = 0;
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < kOutputRate; done += kPiece, ++turn) {
            const std::uint32_t n = std::min(kPiece, kOutputRate - done);
            auto started = std::chrono::steady_clock::now();
            {
                std::lock_guard<std::mutex> guard(placedMixer.Lock());
                for (int k = 0; k < kVoices; ++k)
                    Place(*placed[k], sounds[k], listener, k, turn);
            }
            placedMixer.Render(out.data() + 2 * done, n);
            placedSeconds += Seconds(started);

            started = std::chrono::steady_clock::now();
            {
                std::lock_guard<std::mutex> guard(plainMixer.Lock());
                for (auto& voice : plain) {
                    voice->volume = (turn & 1) ? -300 : -900;
                    voice->UpdateGains(kRamp);
                }
            }
            plainMixer.Render(out.data() + 2 * done, n);
            plainSeconds += Seconds(started);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        ++seconds;
    }
    state.counters["placed_ms_per_second"] = placedSeconds * 1e3 / static_cast<double>(seconds);
    state.counters["plain_ms_per_second"] = plainSeconds * 1e3 / static_cast<double>(seconds);
    state.counters["placed_over_plain"] = placedSeconds / plainSeconds;
    state.SetLabel("64 voices, one second of 44100 Hz stereo output each way per iteration");
}
BENCHMARK(BM_Mix64MovingPlacedVoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
