// The export's encoders opened with their settings, and how the encoding is shared out over the cores.
#include "app/videoCodecs.h"

#include <algorithm>
#include <cstring>
#include <thread>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int KeyFrameInterval(const VideoSettings& settings) { return settings.framesPerSecond * 5; }

namespace {

// The frames waiting in segments take at most about this much memory; larger videos than that allows
// for two encoders at once are encoded by one.
constexpr double kSegmentMemory = 384.0 * (1 << 20);

}  // namespace

Threads ThreadsFor(const VideoContainer& container, const VideoSettings& settings)
{
    const int cores = settings.threads > 0 ? settings.threads
                                           : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    Threads threads;
    // Each encoder's segment, one waiting and one filling, in 4:2:0 frames.
    const double segmentBytes = 1.5 * settings.width * settings.height * KeyFrameInterval(settings);
    const int fit = static_cast<int>(kSegmentMemory / segmentBytes) - 2;
    if (container.videoEncoder == std::string("libvpx-vp9")) {
        // At the show's sizes VP9's own threads (two columns of tiles, rows in parallel) gain little and
        // cost more processor time: one core for each encoder, and the same bytes for any number of them.
        // Four keep up with the show; each holds some 50 MB of its own.
        threads.videoWorkers = std::min({cores, 4, fit});
        threads.perEncoder = 1;
        if (threads.videoWorkers < 2) {
            threads.videoWorkers = 0;
            threads.perEncoder = std::min(cores, 16);
        }
    } else {
        // x264 shares a stream's frames out over some three cores at the show's size, whatever it is
        // given: two threads for each of several encoders use more of them.
        threads.videoWorkers = std::min({cores / 2, 6, fit});
        threads.perEncoder = 2;
        if (threads.videoWorkers < 2) {
            threads.videoWorkers = 0;
            threads.perEncoder = 0;  // as many as x264 chooses
        }
    }
    // FFmpeg's AAC encoder runs on one core at some 40 times the sound's speed: slower than the rest.
    if (container.soundEncoder == std::string("aac"))
        threads.soundWorkers = std::clamp(cores / 2, 1, 6);
    return threads;
}

bool SameHeaders(const AVCodecContext* a, const AVCodecContext* b)
{
    return a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

namespace {

// Opens the encoder set up, or frees it and gives the reason.
AVCodecContext* Start(AVCodecContext* encoder, bool globalHeader, const char* name, std::string* error)
{
    if (globalHeader)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(encoder, encoder->codec, nullptr);
    if (result < 0) {
        *error = std::string("cannot start the ") + name + " encoder: " + AvError(result);
        avcodec_free_context(&encoder);
    }
    return encoder;
}

}  // namespace

AVCodecContext* OpenVideoCodec(const VideoSettings& settings, const VideoContainer& container, bool globalHeader,
                               int threads, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(container.videoEncoder);
    AVCodecContext* video = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!video) {
        *error = "out of memory for the video encoder";
        return nullptr;
    }
    video->width = settings.width;
    video->height = settings.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, settings.framesPerSecond};
    video->framerate = AVRational{settings.framesPerSecond, 1};
    video->gop_size = KeyFrameInterval(settings);
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    if (container.videoEncoder == std::string("libx264")) {
        av_opt_set(video->priv_data, "preset", "veryfast", 0);
        av_opt_set(video->priv_data, "crf", "16", 0);
    } else {
        av_opt_set(video->priv_data, "crf", "24", 0);
        av_opt_set(video->priv_data, "deadline", "realtime", 0);
        av_opt_set(video->priv_data, "cpu-used", "8", 0);
        av_opt_set(video->priv_data, "row-mt", "1", 0);
        video->bit_rate = 0;
    }
    if (threads > 0)
        video->thread_count = threads;
    return Start(video, globalHeader, container.videoName, error);
}

AVCodecContext* OpenSoundCodec(const VideoSettings& settings, const VideoContainer& container, bool globalHeader,
                               std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(container.soundEncoder);
    AVCodecContext* sound = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!sound) {
        *error = "out of memory for the sound encoder";
        return nullptr;
    }
    // Opus runs at 48000 Hz only; the others keep the show's rate.
    sound->sample_rate = container.soundEncoder == std::string("libopus") ? 48000 : settings.soundRate;
    const AVSampleFormat* formats = codec->sample_fmts;
    sound->sample_fmt = formats ? formats[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = formats; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16)
            sound->sample_fmt = AV_SAMPLE_FMT_S16;  // no conversion where the encoder takes the show's samples
    av_channel_layout_copy(&sound->ch_layout, &kStereo);
    sound->time_base = AVRational{1, sound->sample_rate};
    if (container.soundEncoder != std::string("flac"))
        sound->bit_rate = 192000;
    return Start(sound, globalHeader, container.soundName, error);
}
