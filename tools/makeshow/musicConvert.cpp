// Music conversion: libavformat reads, libavcodec decodes, libswresample (with soxr) resamples, and
// channels are mixed to stereo. Nested files (playlists, concatenations) are never opened.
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

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "platform/win32/fileSystem.h"
#include "tools/makeshow/ffmpegReason.h"

namespace makeshow {

namespace {

// What a WAVE file can hold in its 32-bit sizes, in frames of the show's format.
constexpr std::uint64_t kMaxFrames = (std::numeric_limits<std::uint32_t>::max() - 1024u) / 4u;
constexpr int kMaxChannels = 64;
constexpr int kIoBytes = 64 * 1024;

// The file, read through our own descriptor (opened without blocking) rather than by name.
struct Source {
    int fd = -1;
    std::int64_t size = 0;
    ~Source()
    {
        if (fd >= 0)
            close(fd);
    }
};

int ReadSource(void* opaque, std::uint8_t* buffer, int size)
{
    auto* source = static_cast<Source*>(opaque);
    for (;;) {
        const ssize_t got = ::read(source->fd, buffer, static_cast<std::size_t>(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return AVERROR(errno);
        return got == 0 ? AVERROR_EOF : static_cast<int>(got);
    }
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence)
{
    auto* source = static_cast<Source*>(opaque);
    if (whence & AVSEEK_SIZE)
        return source->size;
    const off_t at = lseek(source->fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

// Playlists and the like name further files; none of them is opened.
int RefuseNested(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct IoFree {
    void operator()(AVIOContext* io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct InputClose {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct DecoderFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct ResamplerFree {
    void operator()(SwrContext* resampler) const { swr_free(&resampler); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

std::string Describe(const AVCodecContext& decoder, int rate, int channels)
{
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(decoder.codec_id);
    std::string kind = descriptor && descriptor->long_name ? descriptor->long_name : "sound";
    // "FLAC (Free Lossless Audio Codec)" is said as "FLAC".
    kind = kind.substr(0, kind.find(" ("));
    // The depth of lossless kinds ("FLAC, 24 bit"); PCM names its own.
    if (decoder.bits_per_raw_sample > 0 && kind.rfind("PCM", 0) != 0)
        kind += ", " + std::to_string(decoder.bits_per_raw_sample) + " bit";
    return kind + ", " + std::to_string(rate) + " Hz, " + std::to_string(channels) +
           (channels == 1 ? " channel" : " channels");
}

std::string Duration(double seconds)
{
    const long long minutes = std::llround(seconds / 60);
    return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Mixes a block of any channel count into stereo: the first two channels are left and right, every
// further one (centre, surround) goes into both at -3 dB, and the sum is scaled back so it cannot clip.
void MixToStereo(const float* in, std::size_t frames, int channels, std::vector<float>& stereo)
{
    stereo.resize(frames * 2);
    const float extra = 0.70710678f;
    const float scale = channels > 2 ? 1.0f / (1.0f + extra * static_cast<float>(channels - 2)) : 1.0f;
    for (std::size_t f = 0; f < frames; ++f) {
        const float* frame = in + f * channels;
        float left = frame[0], right = channels > 1 ? frame[1] : frame[0];
        for (int c = 2; c < channels; ++c) {
            left += extra * frame[c];
            right += extra * frame[c];
        }
        stereo[f * 2] = std::isfinite(left) ? left * scale : 0.0f;
        stereo[f * 2 + 1] = std::isfinite(right) ? right * scale : 0.0f;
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

// Decoded frames at their own rate into stereo at the show's, through one resampler that is made for
// the first frame and made anew (after giving out what it holds) when a stream changes its format.
class Converter {
public:
    Converter(std::uint64_t limit, std::vector<std::int16_t>& out) : limit_(limit), out_(out) {}

    bool Full() const { return out_.size() / 2 >= limit_; }

    bool Take(const AVFrame* frame, std::string& reason)
    {
        if (frame && (!resampler_ || frame->format != format_ || frame->sample_rate != rate_ ||
                      frame->ch_layout.nb_channels != channels_)) {
            if (resampler_ && !Take(nullptr, reason))
                return false;
            if (!Start(*frame, reason))
                return false;
        }
        if (!resampler_)
            return true;
        const int in = frame ? frame->nb_samples : 0;
        const int room = swr_get_out_samples(resampler_.get(), in);
        if (room < 0) {
            reason = "it cannot be resampled (" + FfmpegReason(room) + ")";
            return false;
        }
        converted_.resize(static_cast<std::size_t>(room + 16) * channels_);
        std::uint8_t* outputs[1] = {reinterpret_cast<std::uint8_t*>(converted_.data())};
        const int made = swr_convert(resampler_.get(), outputs, room + 16,
                                     frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, in);
        if (made < 0) {
            reason = "it cannot be resampled (" + FfmpegReason(made) + ")";
            return false;
        }
        MixToStereo(converted_.data(), static_cast<std::size_t>(made), channels_, stereo_);
        Append(stereo_.data(), static_cast<std::size_t>(made), limit_, out_);
        if (!frame)
            resampler_.reset();
        return true;
    }

private:
    bool Start(const AVFrame& frame, std::string& reason)
    {
        format_ = frame.format;
        rate_ = frame.sample_rate;
        channels_ = frame.ch_layout.nb_channels;
        if (channels_ <= 0 || channels_ > kMaxChannels || rate_ <= 0) {
            reason = "its format is not usable (" + std::to_string(channels_) + " channels at " +
                     std::to_string(rate_) + " Hz)";
            return false;
        }
        AVChannelLayout layout{};
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
            av_channel_layout_default(&layout, channels_);
        // The same channels in and out: the resampler changes only the rate and the sample format.
        SwrContext* made = nullptr;
        int error = swr_alloc_set_opts2(&made, &layout, AV_SAMPLE_FMT_FLT, kMusicRate, &layout,
                                        static_cast<AVSampleFormat>(format_), rate_, 0, nullptr);
        av_channel_layout_uninit(&layout);
        resampler_.reset(made);
        if (error >= 0) {
            av_opt_set_int(made, "resampler", SWR_ENGINE_SOXR, 0);
            if ((error = swr_init(made)) < 0) {
                av_opt_set_int(made, "resampler", SWR_ENGINE_SWR, 0);
                error = swr_init(made);
            }
        }
        if (error < 0) {
            reason = "the resampler cannot start (" + FfmpegReason(error) + ")";
            return false;
        }
        return true;
    }

    std::uint64_t limit_;
    std::vector<std::int16_t>& out_;
    std::unique_ptr<SwrContext, ResamplerFree> resampler_;
    int format_ = -1, rate_ = 0, channels_ = 0;
    std::vector<float> converted_, stereo_;
};

// Sends one packet (null: the end) and converts every frame the decoder then gives.
bool Decode(AVCodecContext* decoder, const AVPacket* packet, AVFrame* frame, Converter& converter, int& damaged,
            std::string& reason)
{
    int error = avcodec_send_packet(decoder, packet);
    if (error < 0 && error != AVERROR_EOF) {
        ++damaged;  // a damaged packet is passed over, as players do
        return true;
    }
    while ((error = avcodec_receive_frame(decoder, frame)) >= 0) {
        const bool ok = converter.Take(frame, reason);
        av_frame_unref(frame);
        if (!ok)
            return false;
    }
    if (error != AVERROR(EAGAIN) && error != AVERROR_EOF)
        ++damaged;
    return true;
}

}  // namespace

bool ConvertMusic(const std::string& path, double maxSeconds, Music& music, std::string& reason)
{
    music = Music{};
    CaptureFfmpegLog();
    ClearFfmpegReason();
    Source source;
    // A FIFO named as the music is refused, not waited on.
    int openError = 0;
    source.fd = fennic::win32::OpenRegularFile(path.c_str(), O_RDONLY, &openError);
    if (source.fd < 0) {
        reason = fennic::win32::OpenErrorText(openError);
        return false;
    }
    struct stat status {};
    if (fstat(source.fd, &status) != 0) {
        reason = std::string("it cannot be examined (") + std::strerror(errno) + ")";
        return false;
    }
    source.size = status.st_size;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBytes));
    std::unique_ptr<AVIOContext, IoFree> io(
        buffer ? avio_alloc_context(buffer, kIoBytes, 0, &source, ReadSource, nullptr, SeekSource) : nullptr);
    AVFormatContext* opened = avformat_alloc_context();
    if (!io || !opened) {
        if (!io)
            av_free(buffer);
        avformat_free_context(opened);
        reason = "there is not enough memory for it";
        return false;
    }
    opened->pb = io.get();
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    opened->io_open = RefuseNested;
    int error = avformat_open_input(&opened, path.c_str(), nullptr, nullptr);  // frees `opened` on failure
    std::unique_ptr<AVFormatContext, InputClose> format(error < 0 ? nullptr : opened);
    if (error >= 0)
        error = avformat_find_stream_info(format.get(), nullptr);
    if (error < 0) {
        reason = "it is no sound file that FFmpeg reads (" + FfmpegReason(error) + ")";
        return false;
    }
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        reason = index == AVERROR_DECODER_NOT_FOUND ? "this FFmpeg has no decoder for its sound"
                                                     : "it is no sound file that FFmpeg reads (it holds no sound stream)";
        return false;
    }
    const AVStream* stream = format->streams[index];
    std::unique_ptr<AVCodecContext, DecoderFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        (error = avcodec_open2(decoder.get(), codec, nullptr)) < 0) {
        reason = "its sound cannot be decoded (" + FfmpegReason(error) + ")";
        return false;
    }
    const int rate = decoder->sample_rate, channels = decoder->ch_layout.nb_channels;
    if (channels <= 0 || channels > kMaxChannels || rate <= 0) {
        reason = "its format is not usable (" + std::to_string(channels) + " channels at " + std::to_string(rate) +
                 " Hz)";
        return false;
    }
    music.kind = Describe(*decoder, rate, channels);
    const double ratio = static_cast<double>(kMusicRate) / rate;
    if (ratio > 256.0 || ratio < 1.0 / 256.0) {
        reason = "its rate of " + std::to_string(rate) + " Hz cannot be converted to 44100 Hz";
        return false;
    }
    const std::uint64_t wanted = maxSeconds > 0 ? static_cast<std::uint64_t>(std::llround(maxSeconds * kMusicRate))
                                                : std::numeric_limits<std::uint64_t>::max();
    std::uint64_t limit = std::min(wanted, kMaxFrames + 1);
    // The length the file declares, known before any conversion.
    double seconds = -1;
    if (stream->duration > 0 && stream->time_base.den > 0)
        seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration > 0)
        seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    // An Ogg stream's last page says exactly where it ends; this FFmpeg's Vorbis decoder gives the
    // whole last block past it.
    if (std::strcmp(format->iformat->name, "ogg") == 0 && stream->duration > 0)
        limit = std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(std::llround(seconds * kMusicRate)));
    if (seconds * kMusicRate > static_cast<double>(kMaxFrames) && limit > kMaxFrames) {
        reason = "it is longer than a WAVE file can hold (" + Duration(seconds) +
                 "; about 6 h 45 min fit); --music-seconds takes a part";
        return false;
    }

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    int damaged = 0;
    try {
        if (!packet || !frame)
            throw std::bad_alloc();
        if (seconds > 0)
            music.samples.reserve(
                static_cast<std::size_t>(std::min<double>(seconds * kMusicRate + 64, static_cast<double>(limit))) * 2);
        Converter converter(limit, music.samples);
        while (!converter.Full()) {
            error = av_read_frame(format.get(), packet.get());
            if (error == AVERROR_EOF)
                break;
            if (error < 0) {
                reason = "it cannot be read to its end (" + FfmpegReason(error) + ")";
                return false;
            }
            const bool ours = packet->stream_index == index;
            const bool ok = !ours || Decode(decoder.get(), packet.get(), frame.get(), converter, damaged, reason);
            av_packet_unref(packet.get());
            if (!ok)
                return false;
        }
        if (!converter.Full() && (!Decode(decoder.get(), nullptr, frame.get(), converter, damaged, reason) ||
                                  !converter.Take(nullptr, reason)))
            return false;
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    if (music.samples.size() / 2 > kMaxFrames) {
        reason = "it is longer than a WAVE file can hold (about 6 h 45 min); --music-seconds takes a part";
        return false;
    }
    if (music.samples.empty()) {
        reason = damaged > 0 ? "its sound cannot be decoded (" + FfmpegReason(AVERROR_INVALIDDATA) + ")"
                             : std::string("it holds no sound");
        return false;
    }
    if (music.samples.size() / 2 >= wanted) {
        music.trimmed = true;
        FadeOut(music.samples);
    }
    return true;
}

}  // namespace makeshow
