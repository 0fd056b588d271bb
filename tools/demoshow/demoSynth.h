// A small synthesizer: a few instruments that play notes into a mix bus, and the bus's delay and reverb.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo::synth {

constexpr int kSampleRate = 44100;

// The mix: a dry stereo pair and two mono sends, one frame per sample.
struct Bus {
    explicit Bus(std::size_t frames) : left(frames), right(frames), reverb(frames), delay(frames) {}

    std::size_t Frames() const { return left.size(); }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> reverb;  // sent to the reverb
    std::vector<float> delay;   // sent to the echo, which feeds the reverb too
};

// A note in seconds; pan from -1 (left) to 1 (right).
struct Note {
    double start = 0.0;
    double length = 0.0;
    int midi = 60;
    float velocity = 1.0f;
    float pan = 0.0f;
};

double MidiToHertz(double midi);

void PlayPad(Bus& bus, const Note& note);
void PlayBass(Bus& bus, const Note& note);
void PlayPluck(Bus& bus, const Note& note);
void PlayLead(Bus& bus, const Note& note);
void PlayKick(Bus& bus, double start, float velocity);
void PlaySnare(Bus& bus, double start, float velocity, std::uint32_t seed);
void PlayHat(Bus& bus, double start, float velocity, bool open, std::uint32_t seed);

// Runs the echo (a dotted-eighth ping-pong at the given beat length) and the reverb, adding both to
// the dry pair.
void ApplyEffects(Bus& bus, double beatSeconds);

}  // namespace demo::synth
