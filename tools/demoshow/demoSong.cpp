// The score (chords, bass lines, arpeggios, drums and melody, section by section) and its final mix:
// a soft start, an end that dies away to silence, and a peak of -1 dBFS.
#include "tools/demoshow/demoSong.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/demoshow/demoNoise.h"
#include "tools/demoshow/demoSynth.h"

namespace demo {
namespace {

using synth::Bus;
using synth::Note;

constexpr double kBeat = 60.0 / 96.0;  // seconds; 96 beats a minute, four beats a bar
constexpr int kBeatsPerBar = 4;

// A chord: its bass root and a four-note voicing for the pad.
struct Chord {
    int bass;
    std::array<int, 4> pad;
};

// D major and its neighbours, voiced close around middle C.
const Chord kD{38, {50, 54, 57, 61}};   // Dmaj7
const Chord kA{45, {52, 57, 61, 64}};   // A
const Chord kBm{47, {50, 54, 57, 59}};  // Bm7
const Chord kG{43, {55, 59, 62, 66}};   // Gmaj7
const Chord kEm{40, {52, 55, 59, 62}};  // Em7

// A melody note inside its bar: start and length in beats.
struct Tone {
    double beat;
    double length;
    int midi;
};
using Bar = std::vector<Tone>;

enum class Groove { None, Light, Full, Half };
enum class BassLine { None, Long, Drive, Slow };

struct Section {
    std::vector<const Chord*> chords;  // one a bar
    BassLine bass;
    Groove drums;
    bool arpeggio;
    std::vector<Bar> melody;           // empty, or one entry a bar
};

const std::vector<Bar> kVerse = {
    {{0, 1.5, 78}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 76}},
    {{0, 1.5, 76}, {1.5, 0.5, 74}, {2, 2, 73}},
    {{0, 1, 74}, {1, 1, 78}, {2, 1.5, 81}, {3.5, 0.5, 79}},
    {{0, 3, 78}, {3, 1, 76}},
    {{0, 1.5, 78}, {1.5, 0.5, 76}, {2, 1, 74}, {3, 1, 81}},
    {{0, 1.5, 79}, {1.5, 0.5, 78}, {2, 2, 76}},
    {{0, 1, 74}, {1, 1, 76}, {2, 1, 78}, {3, 1, 71}},
    {{0, 2, 76}, {2, 1, 74}, {3, 1, 73}},
};

const std::vector<Bar> kBridge = {
    {{0, 2, 83}, {2, 1, 81}, {3, 1, 78}},
    {{0, 3, 79}, {3, 1, 74}},
    {{0, 2, 81}, {2, 1, 78}, {3, 1, 74}},
    {{0, 4, 76}},
    {{0, 1, 74}, {1, 1, 78}, {2, 1, 83}, {3, 1, 81}},
    {{0, 2, 79}, {2, 1, 83}, {3, 1, 86}},
    {{0, 2, 83}, {2, 2, 79}},
    {{0, 2, 81}, {2, 1, 79}, {3, 1, 76}},
};

const std::vector<Bar> kReprise = {kVerse[0], kVerse[1], kVerse[2], kVerse[3]};
const std::vector<Bar> kCoda = {{{0, 2, 81}, {2, 2, 78}}, {{0, 6, 74}}, {}};

std::vector<Section> Arrangement()
{
    return {
        {{&kD, &kG, &kBm, &kA}, BassLine::None, Groove::None, false, {}},                                   // intro
        {{&kD, &kA, &kBm, &kG, &kD, &kA, &kG, &kA}, BassLine::Long, Groove::Light, true, {}},              // groove
        {{&kD, &kA, &kBm, &kG, &kD, &kA, &kG, &kA}, BassLine::Drive, Groove::Full, true, kVerse},           // tune
        {{&kBm, &kG, &kD, &kA, &kBm, &kG, &kEm, &kA}, BassLine::Slow, Groove::Half, true, kBridge},         // bridge
        {{&kD, &kA, &kBm, &kG}, BassLine::Drive, Groove::Full, true, kReprise},                            // reprise
        {{&kD, &kD, &kD}, BassLine::Slow, Groove::None, false, kCoda},                                      // ending
    };
}

double Seconds(double beat) { return beat * kBeat; }

void PlayBassBar(Bus& bus, BassLine line, const Chord& chord, double barBeat, bool last)
{
    const int r = chord.bass;
    std::vector<Tone> tones;
    switch (line) {
    case BassLine::None:
        return;
    case BassLine::Long:
        tones = {{0, 1.4, r}, {1.5, 0.9, r}, {2.5, 0.45, r + 12}, {3, 0.9, r}};
        break;
    case BassLine::Drive:
        tones = {{0, 0.45, r}, {0.5, 0.45, r}, {1, 0.45, r + 12}, {1.5, 0.45, r}, {2, 0.45, r}, {2.5, 0.45, r},
                 {3, 0.45, r + 12}, {3.5, 0.45, r + 7}};
        break;
    case BassLine::Slow:
        tones = last ? std::vector<Tone>{{0, 7.5, r}} : std::vector<Tone>{{0, 1.9, r}, {2, 1.4, r}, {3.5, 0.45, r + 12}};
        break;
    }
    for (const Tone& t : tones) {
        float accent = std::fmod(t.beat, 2.0) == 0.0 ? 1.0f : 0.8f;
        synth::PlayBass(bus, {Seconds(barBeat + t.beat), Seconds(t.length), t.midi, accent, 0.0f});
    }
}

void PlayArpeggioBar(Bus& bus, const Chord& chord, double barBeat, float level)
{
    constexpr std::array<int, 8> kOrder = {0, 2, 1, 3, 2, 0, 3, 1};
    for (int step = 0; step < 8; ++step) {
        int midi = chord.pad[static_cast<std::size_t>(kOrder[static_cast<std::size_t>(step)])] + 12;
        float accent = step % 2 == 0 ? 1.0f : 0.75f;
        float pan = step % 2 == 0 ? -0.35f : 0.35f;
        synth::PlayPluck(bus, {Seconds(barBeat + step * 0.5), Seconds(0.45), midi, accent * level, pan});
    }
}

void PlayDrumBar(Bus& bus, Groove groove, double barBeat, bool fill, Random& random, std::uint32_t& seed)
{
    if (groove == Groove::None)
        return;
    auto at = [barBeat](double beat) { return Seconds(barBeat + beat); };
    auto humanise = [&random](float v) { return v * (0.85f + 0.15f * random.Unit()); };

    std::vector<double> kicks, snares;
    float hatLevel = 1.0f;
    switch (groove) {
    case Groove::Light:
        kicks = {0, 2};
        hatLevel = 0.7f;
        break;
    case Groove::Full:
        kicks = {0, 2, 2.75};
        snares = {1, 3};
        break;
    case Groove::Half:
        kicks = {0, 2.5};
        snares = {2};
        hatLevel = 0.8f;
        break;
    case Groove::None:
        break;
    }
    for (double k : kicks)
        synth::PlayKick(bus, at(k), k == 0 ? 1.0f : 0.85f);
    for (double s : snares)
        synth::PlaySnare(bus, at(s), humanise(0.9f), ++seed);
    for (int h = 0; h < 8; ++h) {
        bool open = groove == Groove::Full && h == 7;
        float v = (h % 2 == 1 ? 1.0f : 0.6f) * hatLevel;
        synth::PlayHat(bus, at(h * 0.5), humanise(v), open, ++seed);
    }
    if (fill) {
        for (int f = 0; f < 4; ++f)
            synth::PlaySnare(bus, at(3.0 + f * 0.25), 0.35f + 0.15f * static_cast<float>(f), ++seed);
    }
}

void Render(Bus& bus)
{
    Random random(0xB6A7u);
    std::uint32_t seed = 0xD2u;
    int barIndex = 0;
    const std::vector<Section> sections = Arrangement();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const Section& section = sections[s];
        const bool ending = s + 1 == sections.size();
        for (std::size_t b = 0; b < section.chords.size(); ++b, ++barIndex) {
            const Chord& chord = *section.chords[b];
            const double barBeat = static_cast<double>(barIndex * kBeatsPerBar);
            const bool lastBar = b + 1 == section.chords.size();

            // The pad swells in over the intro; in the ending its last chord is held to the end.
            float padLevel = s == 0 ? 0.55f + 0.15f * static_cast<float>(b) : 1.0f;
            if (!(ending && b > 1)) {
                double length = ending && b == 1 ? 8.0 : 4.0;
                for (std::size_t k = 0; k < chord.pad.size(); ++k) {
                    float pan = (static_cast<float>(k) - 1.5f) * 0.2f;
                    synth::PlayPad(bus, {Seconds(barBeat), Seconds(length), chord.pad[k], padLevel, pan});
                }
            }
            if (!(ending && b > 1))
                PlayBassBar(bus, section.bass, chord, barBeat, ending && b == 1);
            if (section.arpeggio || (s == 0 && b >= 2))
                PlayArpeggioBar(bus, chord, barBeat, s == 0 ? 0.55f : 1.0f);
            PlayDrumBar(bus, section.drums, barBeat, lastBar && !ending && sections[s + 1].drums != Groove::None,
                        random, seed);
            if (!section.melody.empty()) {
                for (const Tone& t : section.melody[b])
                    synth::PlayLead(bus, {Seconds(barBeat + t.beat), Seconds(t.length * 0.94), t.midi, 1.0f, 0.0f});
            }
        }
    }
    // A last upward arpeggio over the held chord of the ending.
    const double closing = static_cast<double>((barIndex - 2) * kBeatsPerBar);
    constexpr std::array<int, 5> kClosing = {62, 69, 74, 78, 81};
    for (std::size_t k = 0; k < kClosing.size(); ++k)
        synth::PlayPluck(bus, {Seconds(closing + 0.5 * static_cast<double>(k)), Seconds(2.0), kClosing[k], 0.7f,
                               (static_cast<float>(k) - 2.0f) * 0.25f});
}

// Raised-cosine gain from 0 to 1 over a span of frames.
float Ramp(std::size_t position, std::size_t span)
{
    float x = std::min(1.0f, static_cast<float>(position) / static_cast<float>(span));
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * x);
}

}  // namespace

Song ComposeSong()
{
    const std::size_t frames = static_cast<std::size_t>(kSongSeconds * kSongRate);
    Bus bus(frames);
    Render(bus);
    synth::ApplyEffects(bus, kBeat);

    // Soft start and an end that dies away to silence, so the sound can loop without a click.
    const std::size_t fadeIn = kSongRate * 2, fadeOut = kSongRate * 3;
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        float gain = Ramp(i, fadeIn) * Ramp(frames - 1 - i, fadeOut);
        bus.left[i] *= gain;
        bus.right[i] *= gain;
        peak = std::max({peak, std::fabs(bus.left[i]), std::fabs(bus.right[i])});
    }

    // Normalise to a peak of -1 dBFS.
    const float target = std::pow(10.0f, -1.0f / 20.0f);
    const float scale = peak > 0.0f ? target / peak * 32767.0f : 0.0f;
    Song song;
    song.samples.resize(frames * kSongChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        song.samples[2 * i] = static_cast<std::int16_t>(std::lrint(bus.left[i] * scale));
        song.samples[2 * i + 1] = static_cast<std::int16_t>(std::lrint(bus.right[i] * scale));
    }
    return song;
}

}  // namespace demo
