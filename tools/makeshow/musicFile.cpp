// What bgm.wav holds without FFmpeg: silence, and whether the show streams the music.
#include <cmath>

#include "platform/dsound/dsound.h"
#include "tools/makeshow/musicConvert.h"

namespace makeshow {

bool OnlyStreams(const Music& music)
{
    // The largest sound buffer the show loads whole (the library's DSBSIZE_MAX), against bgm.wav's data.
    return music.samples.size() * sizeof(std::int16_t) > DSBSIZE_MAX;
}

void MakeSilence(double seconds, Music& music)
{
    music = Music{};
    music.samples.assign(static_cast<std::size_t>(std::llround(seconds * kMusicRate)) * kMusicChannels, 0);
    music.kind = "silence";
}

}  // namespace makeshow
