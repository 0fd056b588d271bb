// The show's music from any sound file FFmpeg reads: 16-bit stereo at 44100 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace makeshow {

constexpr int kMusicRate = 44100;
constexpr int kMusicChannels = 2;
// The fade at the end of trimmed music lasts this long, or a third of the music when that is shorter.
constexpr double kFadeSeconds = 3.0;

struct Music {
    std::vector<std::int16_t> samples;  // interleaved left, right
    std::string kind;                   // what the file was, for the summary ("FLAC, 48000 Hz, 1 channel")
    bool trimmed = false;

    double Seconds() const { return static_cast<double>(samples.size()) / kMusicChannels / kMusicRate; }
};

// Reads and converts the file; maxSeconds above 0 trims the music to that length and fades out its end.
// False with a reason (a sentence part) when the file is no sound FFmpeg reads, holds no sound, or is
// longer than a WAVE file can hold (known from its length before anything is converted).
bool ConvertMusic(const std::string& path, double maxSeconds, Music& music, std::string& reason);

// True when the music as bgm.wav is larger than the show can load into one sound buffer, so that the
// show plays it through its stream buffer.
bool OnlyStreams(const Music& music);

// Silence of the given length.
void MakeSilence(double seconds, Music& music);

}  // namespace makeshow
