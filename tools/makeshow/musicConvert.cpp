// Music conversion: libsndfile reads, libsamplerate resamples, channels are mixed to stereo.
#include "tools/makeshow/musicConvert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include <samplerate.h>
#include <sndfile.h>

namespace makeshow {

namespace {

// What a WAVE file can hold in its 32-bit sizes, in frames of the show's format.
constexpr std::uint64_t kMaxFrames = (std::numeric_limits<std::uint32_t>::max() - 1024u) / 4u;
constexpr sf_count_t kBlockFrames = 16384;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct ResamplerCloser {
    void operator()(SRC_STATE* state) const { src_delete(state); }
};

std::string Describe(const SF_INFO& info)
{
    SF_FORMAT_INFO format{};
    format.format = info.format & SF_FORMAT_TYPEMASK;
    std::string kind = sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) == 0 && format.name
                           ? format.name
                           : "sound";
    // "FLAC (Free Lossless Audio Codec)" is said as "FLAC".
    kind = kind.substr(0, kind.find(" ("));
    SF_FORMAT_INFO sub{};
    sub.format = info.format & SF_FORMAT_SUBMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0 && sub.name)
        kind += std::string(", ") + sub.name;
    kind += ", " + std::to_string(info.samplerate) + " Hz, " + std::to_string(info.channels) +
            (info.channels == 1 ? " channel" : " channels");
    return kind;
}

// Mixes a block of any channel count into stereo: the first two channels are left and right, every
// further one (centre, surround) goes into both at -3 dB, and the sum is scaled back so it cannot clip.
void MixToStereo(const float* in, sf_count_t frames, int channels, std::vector<float>& stereo)
{
    stereo.resize(static_cast<std::size_t>(frames) * 2);
    const float extra = 0.70710678f;
    const float scale = channels > 2 ? 1.0f / (1.0f + extra * static_cast<float>(channels - 2)) : 1.0f;
    for (sf_count_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        float left = frame[0], right = channels > 1 ? frame[1] : frame[0];
        for (int c = 2; c < channels; ++c) {
            left += extra * frame[c];
            right += extra * frame[c];
        }
        stereo[static_cast<std::size_t>(f) * 2] = std::isfinite(left) ? left * scale : 0.0f;
        stereo[static_cast<std::size_t>(f) * 2 + 1] = std::isfinite(right) ? right * scale : 0.0f;
    }
}

std::int16_t ToSample(float value)
{
    const long scaled = std::lrint(static_cast<double>(value) * 32768.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768L, 32767L));
}

// Appends converted frames, no more than `limit` frames in all.
void Append(const float* stereo, std::size_t frames, std::uint64_t limit, std::vector<std::int16_t>& out)
{
    const std::uint64_t have = out.size() / 2;
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(frames, limit > have ? limit - have : 0));
    for (std::size_t i = 0; i < take * 2; ++i)
        out.push_back(ToSample(stereo[i]));
}

void FadeOut(std::vector<std::int16_t>& samples)
{
    const std::size_t frames = samples.size() / 2;
    const std::size_t fade =
        std::min(static_cast<std::size_t>(kFadeSeconds * kMusicRate), frames / 3);
    for (std::size_t i = 0; i < fade; ++i) {
        const std::size_t frame = frames - fade + i;
        // Down to silence on the last frame, along a curve that sounds even.
        const double gain = std::pow(static_cast<double>(fade - 1 - i) / static_cast<double>(fade), 2.0);
        for (int c = 0; c < 2; ++c) {
            std::int16_t& sample = samples[frame * 2 + c];
            sample = static_cast<std::int16_t>(std::lrint(sample * gain));
        }
    }
}

}  // namespace

bool ConvertMusic(const std::string& path, double maxSeconds, Music& music, std::string& reason)
{
    music = Music{};
    // Without blocking, so that a FIFO named as the music cannot hang the run.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("it cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        close(fd);
        return false;
    }
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
    if (!file) {
        reason = std::string("it is no sound file that libsndfile reads (") + sf_strerror(nullptr) + ")";
        return false;
    }
    if (info.channels <= 0 || info.samplerate <= 0 || info.channels > 1024) {
        reason = "its format is not usable (" + std::to_string(info.channels) + " channels at " +
                 std::to_string(info.samplerate) + " Hz)";
        return false;
    }
    music.kind = Describe(info);
    const double ratio = static_cast<double>(kMusicRate) / info.samplerate;
    if (ratio > 256.0 || ratio < 1.0 / 256.0) {
        reason = "its rate of " + std::to_string(info.samplerate) + " Hz cannot be converted to 44100 Hz";
        return false;
    }
    const std::uint64_t wanted = maxSeconds > 0 ? static_cast<std::uint64_t>(std::llround(maxSeconds * kMusicRate))
                                                : std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = std::min(wanted, kMaxFrames + 1);

    int error = 0;
    std::unique_ptr<SRC_STATE, ResamplerCloser> resampler;
    if (info.samplerate != kMusicRate) {
        resampler.reset(src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error));
        if (!resampler) {
            reason = std::string("the resampler cannot start (") + src_strerror(error) + ")";
            return false;
        }
    }
    try {
        if (info.frames > 0 && info.frames < static_cast<sf_count_t>(kMaxFrames))
            music.samples.reserve(static_cast<std::size_t>(
                std::min<double>(static_cast<double>(info.frames) * ratio + 64, static_cast<double>(limit)) * 2));
        std::vector<float> block(static_cast<std::size_t>(kBlockFrames) * info.channels);
        std::vector<float> stereo, resampled(static_cast<std::size_t>(kBlockFrames * ratio + 64) * 2);
        bool ended = false;
        while (!ended && music.samples.size() / 2 < limit) {
            const sf_count_t got = sf_readf_float(file.get(), block.data(), kBlockFrames);
            ended = got < kBlockFrames;
            MixToStereo(block.data(), std::max<sf_count_t>(got, 0), info.channels, stereo);
            if (!resampler) {
                Append(stereo.data(), stereo.size() / 2, limit, music.samples);
                continue;
            }
            SRC_DATA data{};
            data.data_in = stereo.data();
            data.input_frames = static_cast<long>(stereo.size() / 2);
            data.src_ratio = ratio;
            data.end_of_input = ended ? 1 : 0;
            // The resampler holds some frames back; at the end it is called until it gives no more.
            do {
                data.data_out = resampled.data();
                data.output_frames = static_cast<long>(resampled.size() / 2);
                if ((error = src_process(resampler.get(), &data)) != 0) {
                    reason = std::string("it cannot be resampled (") + src_strerror(error) + ")";
                    return false;
                }
                Append(resampled.data(), static_cast<std::size_t>(data.output_frames_gen), limit, music.samples);
                data.data_in += data.input_frames_used * 2;
                data.input_frames -= data.input_frames_used;
            } while (data.input_frames > 0 || (ended && data.output_frames_gen > 0));
        }
        if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
            reason = std::string("it cannot be read to its end (") + sf_strerror(file.get()) + ")";
            return false;
        }
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    if (music.samples.size() / 2 > kMaxFrames) {
        reason = "it is longer than a WAVE file can hold (about 6 h 45 min); --music-seconds takes a part";
        return false;
    }
    if (music.samples.empty()) {
        reason = "it holds no sound";
        return false;
    }
    if (music.samples.size() / 2 >= wanted) {
        music.trimmed = true;
        FadeOut(music.samples);
    }
    return true;
}

void MakeSilence(double seconds, Music& music)
{
    music = Music{};
    music.samples.assign(static_cast<std::size_t>(std::llround(seconds * kMusicRate)) * kMusicChannels, 0);
    music.kind = "silence";
}

}  // namespace makeshow
