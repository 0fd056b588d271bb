// The demo show's music: a 90-second tune in D major, rendered to 16-bit stereo at 44100 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace demo {

constexpr int kSongRate = 44100;
constexpr int kSongChannels = 2;
constexpr double kSongSeconds = 90.0;

struct Song {
    std::vector<std::int16_t> samples;  // interleaved left, right
    std::size_t Frames() const { return samples.size() / kSongChannels; }
};

// Always the same samples: the score is fixed and every noise source has a fixed seed.
Song ComposeSong();

}  // namespace demo
