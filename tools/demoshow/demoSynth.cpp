// The instruments (band-limited saws, soft filters, envelopes, noise drums) and the echo and reverb.
#include "tools/demoshow/demoSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/demoshow/demoNoise.h"

namespace demo::synth {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kRate = static_cast<float>(kSampleRate);

// Attack, decay to a sustain level, and a release once the note is let go (all in seconds).
struct Envelope {
    float attack, decay, sustain, release;

    float Held(float t) const
    {
        if (t < attack)
            return t / attack;
        t -= attack;
        if (t < decay)
            return 1.0f - (1.0f - sustain) * (t / decay);
        return sustain;
    }

    float At(float t, float length) const
    {
        if (t < length)
            return Held(t);
        float r = (t - length) / release;
        if (r >= 1.0f)
            return 0.0f;
        float k = 1.0f - r;
        return Held(length) * k * k;
    }
};

// One-pole low-pass in the trapezoidal form, stable for any cutoff below half the sample rate.
struct OnePole {
    float state = 0.0f;
    float gain = 0.0f;

    void SetCutoff(float hertz)
    {
        float w = std::tan(kPi * std::clamp(hertz, 10.0f, kRate * 0.45f) / kRate);
        gain = w / (1.0f + w);
    }

    float Low(float x)
    {
        float v = (x - state) * gain;
        float y = v + state;
        state = y + v;
        return y;
    }
};

// Smooths the jump of a saw at its wrap so high notes do not alias harshly.
float PolyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

struct Saw {
    double phase = 0.0;

    float Next(double hertz)
    {
        double dt = hertz / kSampleRate;
        float value = static_cast<float>(2.0 * phase - 1.0) - PolyBlep(phase, dt);
        phase += dt;
        if (phase >= 1.0)
            phase -= 1.0;
        return value;
    }
};

// Equal-power pan gains, scaled so that the centre keeps unit gain on both sides.
void PanGains(float pan, float& left, float& right)
{
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
    left = std::cos(angle) * std::numbers::sqrt2_v<float>;
    right = std::sin(angle) * std::numbers::sqrt2_v<float>;
}

// The frames a sound covers, clipped to the bus.
struct Span {
    std::size_t first, end;
};

Span FramesOf(const Bus& bus, double start, double seconds)
{
    double a = std::max(0.0, std::floor(start * kSampleRate));
    double b = std::max(a, std::ceil((start + seconds) * kSampleRate));
    std::size_t first = std::min(static_cast<std::size_t>(a), bus.Frames());
    std::size_t end = std::min(static_cast<std::size_t>(b), bus.Frames());
    return {first, end};
}

float TimeAt(std::size_t frame, double start) { return static_cast<float>(static_cast<double>(frame) / kSampleRate - start); }

void Put(Bus& bus, std::size_t i, float left, float right, float reverbSend, float delaySend)
{
    bus.left[i] += left;
    bus.right[i] += right;
    bus.reverb[i] += (left + right) * 0.5f * reverbSend;
    bus.delay[i] += (left + right) * 0.5f * delaySend;
}

}  // namespace

double MidiToHertz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

void PlayPad(Bus& bus, const Note& note)
{
    const Envelope env{0.7f, 0.9f, 0.75f, 1.4f};
    const double base = MidiToHertz(note.midi);
    // Two slightly detuned saws on each side give the pad its width.
    constexpr std::array<double, 4> kDetune = {-0.09, 0.06, 0.08, -0.05};
    std::array<Saw, 4> saws;
    std::array<double, 4> hertz;
    for (std::size_t k = 0; k < 4; ++k) {
        saws[k].phase = std::fmod(0.173 * static_cast<double>(k + 1) + 0.031 * note.midi, 1.0);
        hertz[k] = base * std::pow(2.0, kDetune[k] / 12.0);
    }
    OnePole l1, l2, r1, r2;
    float gl, gr;
    PanGains(note.pan, gl, gr);
    const float level = 0.075f * note.velocity;
    Span span = FramesOf(bus, note.start, note.length + env.release);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, note.start);
        float amp = env.At(t, static_cast<float>(note.length));
        if (((i - span.first) & 31) == 0) {
            float sweep = std::sin(static_cast<float>(kTwoPi * 0.11 * (note.start + t)));
            float cutoff = 700.0f + 350.0f * sweep + 900.0f * amp;
            l1.SetCutoff(cutoff);
            l2.gain = r1.gain = r2.gain = l1.gain;
        }
        float left = l2.Low(l1.Low(saws[0].Next(hertz[0]) + saws[1].Next(hertz[1])));
        float right = r2.Low(r1.Low(saws[2].Next(hertz[2]) + saws[3].Next(hertz[3])));
        float a = amp * level;
        Put(bus, i, left * a * gl, right * a * gr, 0.55f, 0.0f);
    }
}

void PlayBass(Bus& bus, const Note& note)
{
    const Envelope env{0.004f, 0.3f, 0.65f, 0.09f};
    const double hertz = MidiToHertz(note.midi);
    Saw saw;
    double sinePhase = 0.0;
    OnePole f1, f2;
    const float level = 0.42f * note.velocity;
    Span span = FramesOf(bus, note.start, note.length + env.release);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, note.start);
        if (((i - span.first) & 15) == 0) {
            f1.SetCutoff(170.0f + 1300.0f * note.velocity * std::exp(-t / 0.16f));
            f2.gain = f1.gain;
        }
        float tone = 0.55f * saw.Next(hertz) + 0.65f * static_cast<float>(std::sin(kTwoPi * sinePhase));
        sinePhase += hertz / kSampleRate;
        sinePhase -= std::floor(sinePhase);
        float v = f2.Low(f1.Low(tone)) * env.At(t, static_cast<float>(note.length)) * level;
        Put(bus, i, v, v, 0.05f, 0.0f);
    }
}

void PlayPluck(Bus& bus, const Note& note)
{
    const float release = 0.25f;
    const double hertz = MidiToHertz(note.midi);
    Saw a, b;
    b.phase = 0.5;
    OnePole f1, f2;
    float gl, gr;
    PanGains(note.pan, gl, gr);
    const float level = 0.18f * note.velocity;
    Span span = FramesOf(bus, note.start, note.length + release);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, note.start);
        if (((i - span.first) & 15) == 0) {
            f1.SetCutoff(450.0f + 4200.0f * std::exp(-t / 0.08f));
            f2.gain = f1.gain;
        }
        float amp = std::min(t / 0.002f, 1.0f) * std::exp(-t / 0.32f);
        if (t > static_cast<float>(note.length))
            amp *= std::max(0.0f, 1.0f - (t - static_cast<float>(note.length)) / release);
        float tone = a.Next(hertz) + 0.5f * b.Next(hertz * 2.0);
        float v = f2.Low(f1.Low(tone)) * amp * level;
        Put(bus, i, v * gl, v * gr, 0.35f, 0.22f);
    }
}

void PlayLead(Bus& bus, const Note& note)
{
    const Envelope env{0.03f, 0.25f, 0.8f, 0.3f};
    OnePole f1, f2;
    f1.SetCutoff(2800.0f);
    f2.gain = f1.gain;
    double phase = 0.0;
    const float level = 0.3f * note.velocity;
    Span span = FramesOf(bus, note.start, note.length + env.release);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, note.start);
        // Vibrato grows in after the note has settled.
        float depth = 0.12f * std::clamp((t - 0.3f) / 0.4f, 0.0f, 1.0f);
        double midi = note.midi + depth * std::sin(kTwoPi * 5.2 * t);
        phase += MidiToHertz(midi) / kSampleRate;
        phase -= std::floor(phase);
        float triangle = static_cast<float>(4.0 * std::fabs(phase - 0.5) - 1.0);
        float round = std::tanh(2.5f * static_cast<float>(std::sin(kTwoPi * phase))) * 0.8f;
        float v = f2.Low(f1.Low(0.65f * triangle + 0.35f * round)) * env.At(t, static_cast<float>(note.length)) * level;
        Put(bus, i, v, v, 0.35f, 0.4f);
    }
}

void PlayKick(Bus& bus, double start, float velocity)
{
    double phase = 0.0;
    Span span = FramesOf(bus, start, 0.5);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, start);
        float hertz = 45.0f + 100.0f * std::exp(-t / 0.04f);
        phase += hertz / kRate;
        float amp = std::min(t / 0.0015f, 1.0f) * std::exp(-t / 0.2f);
        float v = std::tanh(1.6f * static_cast<float>(std::sin(kTwoPi * phase))) * amp * 0.45f * velocity;
        Put(bus, i, v, v, 0.02f, 0.0f);
    }
}

void PlaySnare(Bus& bus, double start, float velocity, std::uint32_t seed)
{
    Random noise(seed);
    OnePole low, high, body;
    low.SetCutoff(7000.0f);
    high.SetCutoff(1100.0f);
    body.SetCutoff(3000.0f);
    double phase = 0.0;
    Span span = FramesOf(bus, start, 0.35);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, start);
        float white = noise.Unit() * 2.0f - 1.0f;
        float band = low.Low(white) - high.Low(white);
        phase += 185.0 / kSampleRate;
        float tone = static_cast<float>(std::sin(kTwoPi * phase)) * std::exp(-t / 0.05f);
        float attack = std::min(t / 0.001f, 1.0f);
        float v = (0.9f * band * std::exp(-t / 0.12f) + 0.5f * tone) * attack * 1.0f * velocity;
        Put(bus, i, v * 0.95f, v * 1.05f, 0.3f, 0.0f);
    }
}

void PlayHat(Bus& bus, double start, float velocity, bool open, std::uint32_t seed)
{
    Random noise(seed);
    OnePole low;
    low.SetCutoff(6500.0f);
    const float decay = open ? 0.16f : 0.035f;
    Span span = FramesOf(bus, start, open ? 0.6 : 0.25);
    float gl, gr;
    PanGains(0.3f, gl, gr);
    for (std::size_t i = span.first; i < span.end; ++i) {
        float t = TimeAt(i, start);
        float white = noise.Unit() * 2.0f - 1.0f;
        float v = (white - low.Low(white)) * std::exp(-t / decay) * 0.3f * velocity;
        Put(bus, i, v * gl, v * gr, 0.15f, 0.0f);
    }
}

void ApplyEffects(Bus& bus, double beatSeconds)
{
    const std::size_t frames = bus.Frames();

    // Ping-pong echo: the left line takes the input, the right line the left's output.
    const std::size_t echo = static_cast<std::size_t>(0.75 * beatSeconds * kSampleRate);
    std::vector<float> echoLeft(echo, 0.0f), echoRight(echo, 0.0f);
    constexpr float kFeedback = 0.38f, kEchoLevel = 0.55f;
    for (std::size_t i = 0, pos = 0; i < frames; ++i) {
        float outLeft = echoLeft[pos], outRight = echoRight[pos];
        echoLeft[pos] = bus.delay[i] + outRight * kFeedback;
        echoRight[pos] = outLeft * kFeedback;
        bus.left[i] += outLeft * kEchoLevel;
        bus.right[i] += outRight * kEchoLevel;
        bus.reverb[i] += (outLeft + outRight) * 0.3f;
        if (++pos == echo)
            pos = 0;
    }

    // Reverb: eight damped combs and four all-passes per side; the right side's lines are a little
    // longer, which spreads the tail.
    constexpr std::array<std::size_t, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<std::size_t, 4> kAllPasses = {556, 441, 341, 225};
    constexpr std::size_t kSpread = 23;
    constexpr float kRoom = 0.83f, kDamp = 0.3f, kInput = 0.015f, kWet = 1.6f;
    for (int side = 0; side < 2; ++side) {
        std::vector<float>& out = side == 0 ? bus.left : bus.right;
        std::size_t extra = side == 0 ? 0 : kSpread;
        std::array<std::vector<float>, 8> combs;
        std::array<std::size_t, 8> combPos{};
        std::array<float, 8> store{};
        for (std::size_t c = 0; c < combs.size(); ++c)
            combs[c].assign(kCombs[c] + extra, 0.0f);
        std::array<std::vector<float>, 4> passes;
        std::array<std::size_t, 4> passPos{};
        for (std::size_t p = 0; p < passes.size(); ++p)
            passes[p].assign(kAllPasses[p] + extra, 0.0f);

        for (std::size_t i = 0; i < frames; ++i) {
            float input = bus.reverb[i] * kInput;
            float sum = 0.0f;
            for (std::size_t c = 0; c < combs.size(); ++c) {
                float y = combs[c][combPos[c]];
                store[c] = y * (1.0f - kDamp) + store[c] * kDamp;
                if (std::fabs(store[c]) < 1e-18f)
                    store[c] = 0.0f;  // no denormals in the silent tail
                combs[c][combPos[c]] = input + store[c] * kRoom;
                if (++combPos[c] == combs[c].size())
                    combPos[c] = 0;
                sum += y;
            }
            for (std::size_t p = 0; p < passes.size(); ++p) {
                float buffered = passes[p][passPos[p]];
                passes[p][passPos[p]] = sum + buffered * 0.5f;
                sum = buffered - sum;
                if (++passPos[p] == passes[p].size())
                    passPos[p] = 0;
            }
            out[i] += sum * kWet;
        }
    }
}

}  // namespace demo::synth
