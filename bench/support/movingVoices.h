// The scene of the 3D mixing benchmarks: looping 440 Hz tones at several rates, each moving on a circle
// of its own around the listener, moved once a piece of output as a device period would see it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dsound/ds3DModel.h"
#include "platform/dsound/dsMixer.h"

namespace bench {

constexpr std::uint32_t kOutputRate = 44100;
constexpr std::uint32_t kPiece = 512;  // frames between moves
constexpr std::uint32_t kRamp = kOutputRate * fennic::dsound::Mixer::kRampMs / 1000;
constexpr int kMovingVoices = 64;
// Voice k plays at kVoiceRates[k % 6], from frame k * 997 of its tone.
inline constexpr std::uint32_t kVoiceRates[] = {22050, 32000, 48000, 11025, 37800, 16000};

// One second of a 440 Hz tone at rate, 16-bit, the same in each of `channels` interleaved channels.
std::vector<std::int16_t> Tone(std::uint32_t rate, int channels = 1);

// A looping voice of that tone, started at frame start % rate; stereo sounds are placed as mono.
std::unique_ptr<fennic::dsound::Voice> MakeVoice(std::uint32_t rate, int channels, std::uint32_t start);

// A listener at the origin facing +z, every factor 1.
DS3DLISTENER Listener();

// Sound k's position and velocity at piece `turn`: its distance, side and speed along the line (its
// Doppler pitch) change all the time.
void Move(int k, int turn, float position[3], float velocity[3]);

// Moves sound k to piece `turn` and places the voice there through the 3D model.
void Place(fennic::dsound::Voice& voice, DS3DBUFFER& sound, const DS3DLISTENER& listener, int k, int turn);

}  // namespace bench
