// The cubic resampler eight frames at a time gives the frame-by-frame kernel's sound within 1 per sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dsound/dsCubic.h"
#include "platform/dsound/dsMixer.h"

namespace fennic::test {
namespace {

using dsound::Mixer;
using dsound::Voice;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kPiece = 512;

struct Sound {
    std::uint32_t rate;
    std::uint16_t channels, bits;
    std::uint32_t frames;
    bool loop;
    bool downmix;  // a stereo sound placed as mono
};

// A loud gliding tone with noise in it, so that every window place and every fraction shows.
std::shared_ptr<dsound::SoundMemory> Samples(const Sound& sound, std::uint32_t seed)
{
    auto memory = std::make_shared<dsound::SoundMemory>();
    const std::uint32_t block = sound.channels * sound.bits / 8;
    memory->size = sound.frames * block;
    memory->bytes.reset(static_cast<std::uint8_t*>(std::malloc(memory->size)));
    for (std::uint32_t i = 0; i < sound.frames * sound.channels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double t = static_cast<double>(i / sound.channels) / sound.rate;
        const double v = 0.7 * std::sin(2 * M_PI * (300 + 500 * t) * t) + 0.25 * ((seed >> 8) / 16777216.0 - 0.5);
        if (sound.bits == 8) {
            memory->bytes[i] = static_cast<std::uint8_t>(std::lround(128 + 127 * v));
        } else {
            const auto value = static_cast<std::int16_t>(std::lround(32767 * v));
            std::memcpy(memory->bytes.get() + 2 * i, &value, 2);
        }
    }
    return memory;
}

// The sounds mixed together for seconds of output, each moved every piece: gains ramp and the pitch glides.
std::vector<std::int16_t> Render(const std::vector<Sound>& sounds, double seconds)
{
    Mixer mixer(kRate);
    std::vector<std::unique_ptr<Voice>> voices;
    for (std::size_t k = 0; k < sounds.size(); ++k) {
        const Sound& s = sounds[k];
        auto voice = std::make_unique<Voice>();
        voice->memory = Samples(s, static_cast<std::uint32_t>(k) + 1);
        voice->layout = {s.channels, s.bits, static_cast<std::uint32_t>(s.channels * s.bits / 8)};
        voice->frames = s.frames;
        voice->frequency = s.rate;
        voice->cursor.MoveTo(static_cast<std::uint32_t>(k * 37) % s.frames);
        voice->Start(s.loop, mixer.RampFrames());
        std::lock_guard<std::mutex> guard(mixer.Lock());
        mixer.AddVoice(voice.get());
        voices.push_back(std::move(voice));
    }
    const auto total = static_cast<std::uint32_t>(seconds * kRate);
    std::vector<std::int16_t> out(2 * std::size_t{total});
    for (std::uint32_t done = 0, turn = 0; done < total; done += kPiece, ++turn) {
        {
            std::lock_guard<std::mutex> guard(mixer.Lock());
            for (std::size_t k = 0; k < voices.size(); ++k) {
                const double angle = 0.3 * k + 0.05 * turn;
                const float left = static_cast<float>(0.3 + 0.2 * std::cos(angle));
                const float right = static_cast<float>(0.3 + 0.2 * std::sin(angle));
                const double pitch = (turn + k) % 5 == 0 ? 1.0 : 1.0 + 0.04 * std::sin(1.7 * angle);
                voices[k]->Place(left, right, pitch, sounds[k].downmix, (turn % 3) * mixer.RampFrames());
            }
        }
        mixer.Render(out.data() + 2 * std::size_t{done}, std::min(kPiece, total - done));
    }
    return out;
}

TEST(CubicSimd, EightFramesAtATimeSoundAsFrameByFrame)
{
    const bool had = dsound::SetCubicAvx2(true);
    if (!dsound::CubicUsesAvx2())
        GTEST_SKIP() << "this processor has no AVX2: the mixer runs frame by frame only";
    const std::vector<Sound> sounds = {
        {11025, 1, 8, 5000, true, false},    {22050, 1, 16, 7001, true, false},  {32000, 2, 16, 9000, true, false},
        {48000, 2, 8, 6000, true, false},    {37800, 2, 16, 8000, true, true},   {96000, 1, 16, 20000, true, false},
        {16000, 1, 16, 3000, false, false},  {22050, 2, 16, 4000, false, false}, {8000, 1, 8, 900, false, false},
        {100000, 2, 16, 30000, false, true}, {44100, 1, 16, 6000, true, false},
    };
    const std::vector<std::int16_t> simd = Render(sounds, 1.5);
    dsound::SetCubicAvx2(false);
    const std::vector<std::int16_t> plain = Render(sounds, 1.5);
    dsound::SetCubicAvx2(had);
    ASSERT_EQ(simd.size(), plain.size());
    int loudest = 0;
    for (std::size_t i = 0; i < simd.size(); ++i) {
        ASSERT_LE(std::abs(simd[i] - plain[i]), 1) << "frame " << i / 2 << (i % 2 ? " right" : " left");
        loudest = std::max(loudest, std::abs(static_cast<int>(plain[i])));
    }
    EXPECT_GT(loudest, 8000);
}

}  // namespace
}  // namespace fennic::test
