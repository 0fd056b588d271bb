// The 3D mixing benchmarks' scene: tones, voices, the listener and the voices' circles.
#include "bench/support/movingVoices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace bench {

using fennic::dsound::SoundMemory;
using fennic::dsound::Voice;

std::vector<std::int16_t> Tone(std::uint32_t rate, int channels)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate) * channels);
    for (std::uint32_t i = 0; i < rate; ++i) {
        const auto value = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440 * i / rate)));
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] = value;
    }
    return samples;
}

std::unique_ptr<Voice> MakeVoice(std::uint32_t rate, int channels, std::uint32_t start)
{
    const std::vector<std::int16_t> tone = Tone(rate, channels);
    auto voice = std::make_unique<Voice>();
    voice->memory = std::make_shared<SoundMemory>();
    voice->memory->size = static_cast<std::uint32_t>(tone.size() * 2);
    voice->memory->bytes.reset(static_cast<std::uint8_t*>(std::malloc(voice->memory->size)));
    std::memcpy(voice->memory->bytes.get(), tone.data(), voice->memory->size);
    voice->layout = {static_cast<std::uint16_t>(channels), 16, static_cast<std::uint32_t>(2 * channels)};
    voice->frames = rate;
    voice->frequency = rate;
    voice->cursor.MoveTo(start % rate);
    voice->Start(true, kRamp);
    return voice;
}

DS3DLISTENER Listener()
{
    DS3DLISTENER listener{};
    listener.dwSize = sizeof listener;
    listener.vOrientFront = {0, 0, 1};
    listener.vOrientTop = {0, 1, 0};
    listener.flDistanceFactor = 1;
    listener.flRolloffFactor = 1;
    listener.flDopplerFactor = 1;
    return listener;
}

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

void Place(Voice& voice, DS3DBUFFER& sound, const DS3DLISTENER& listener, int k, int turn)
{
    float position[3], velocity[3];
    Move(k, turn, position, velocity);
    sound.vPosition = {position[0], position[1], position[2]};
    sound.vVelocity = {velocity[0], velocity[1], velocity[2]};
    const fennic::dsound::Placement placement = fennic::dsound::Place(sound, listener, true);
    voice.Place(placement.gain[0], placement.gain[1], placement.pitch, placement.placed, kRamp);
}

}  // namespace bench
