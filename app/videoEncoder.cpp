// The video export's encoder (the lumivane-video module): frames converted at their own size, or through
// swscale to another, to the video encoder; sound through swresample to the sound encoder; both into one
// container, the sound from a thread of its own.
#include "app/videoEncoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "app/videoCodecs.h"
#include "app/videoContainers.h"
#include "app/videoPicture.h"
#include "app/videoSegments.h"

namespace {

// Past the end of the last row, more than swscale's widest read.
constexpr std::size_t kSourceSlack = 4096;

struct State {
    VideoSettings settings;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* chunk = nullptr;
    AVPacket* packet = nullptr;       // the picture's, on the frames' thread
    AVPacket* soundPacket = nullptr;  // the sound's, on the sound's thread
    std::mutex fileLock;              // the container takes packets from both
    PictureBox box;                   // where the picture lies in the video's frame
    std::optional<PixelWidening> widening;  // for the layout of the last 16-bit frame
    fennic::backend::PixelMasks wideningMasks{};
    bool fileOpen = false;
    bool headerWritten = false;
    bool globalHeader = false;
    // When a stream is encoded in segments; they write through fileLock too.
    std::unique_ptr<SegmentedEncoder> videoSegments;
    std::unique_ptr<SegmentedEncoder> soundSegments;
    std::vector<std::uint8_t> source;  // the frame handed in, with room after it
    std::int64_t framesAdded = 0;
    std::int64_t soundSent = 0;  // sound frames handed to the encoder, in its rate
    int soundFrameSize = 0;

    ~State()
    {
        // Their threads stop before the file they write to goes.
        videoSegments.reset();
        soundSegments.reset();
        av_packet_free(&soundPacket);
        av_packet_free(&packet);
        av_frame_free(&chunk);
        av_frame_free(&picture);
        if (fifo)
            av_audio_fifo_free(fifo);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&sound);
        avcodec_free_context(&video);
        if (format && fileOpen)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }

    YuvPlanes Planes() const
    {
        return {picture->data[0], picture->linesize[0], picture->data[1], picture->data[2], picture->linesize[1]};
    }

    bool Fail(std::string* error, const std::string& what, int code)
    {
        *error = what + (code < 0 ? ": " + AvError(code) : "");
        return false;
    }

    // One packet into the container, its times from the encoder's time base to the stream's.
    bool Write(AVPacket* packet, AVRational timeBase, AVStream* stream, std::string* error)
    {
        av_packet_rescale_ts(packet, timeBase, stream->time_base);
        packet->stream_index = stream->index;
        std::lock_guard<std::mutex> guard(fileLock);
        const int result = av_interleaved_write_frame(format, packet);
        if (result < 0 || format->pb->error < 0)
            return Fail(error, "cannot write \"" + settings.path + "\"", result < 0 ? result : format->pb->error);
        return true;
    }

    // Hands every packet the encoder has ready to the container.
    bool Drain(AVCodecContext* encoder, AVStream* stream, std::string* error)
    {
        AVPacket* packet = encoder == sound ? soundPacket : this->packet;
        for (;;) {
            int result = avcodec_receive_packet(encoder, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return Fail(error, "the " + std::string(encoder->codec->name) + " encoder failed", result);
            if (!Write(packet, encoder->time_base, stream, error))
                return false;
        }
    }

    // The frame to the stream's encoder, or to its segments; repeat when it is the one before again.
    bool Encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, std::string* error, bool repeat = false)
    {
        SegmentedEncoder* segments = encoder == sound ? soundSegments.get() : videoSegments.get();
        return segments ? segments->Add(frame, repeat, error) : Send(encoder, stream, frame, error);
    }

    // Encodes what the stream's encoder or segments still hold.
    bool Flush(AVCodecContext* encoder, AVStream* stream, std::string* error)
    {
        SegmentedEncoder* segments = encoder == sound ? soundSegments.get() : videoSegments.get();
        return segments ? segments->Finish(error) : Send(encoder, stream, nullptr, error);
    }

    // Encodes the stream in segments, each by an encoder that open makes.
    void Segment(AVCodecContext* encoder, AVStream* stream, const SegmentedEncoder::Shape& shape,
                 SegmentedEncoder::Opener open)
    {
        const AVRational timeBase = encoder->time_base;
        auto write = [this, timeBase, stream](AVPacket* packet, std::string* error) {
            return Write(packet, timeBase, stream, error);
        };
        (encoder == sound ? soundSegments : videoSegments) =
            std::make_unique<SegmentedEncoder>(shape, std::move(open), std::move(write));
    }

    bool Send(AVCodecContext* encoder, AVStream* stream, AVFrame* frame, std::string* error)
    {
        const int result = avcodec_send_frame(encoder, frame);
        if (result < 0)
            return Fail(error, "the " + std::string(encoder->codec->name) + " encoder refused a frame", result);
        return Drain(encoder, stream, error);
    }

    // Encodes whole chunks of sound from the queue; at the end also the part chunk that is left.
    bool EncodeSound(bool last, std::string* error)
    {
        while (av_audio_fifo_size(fifo) >= soundFrameSize || (last && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(av_audio_fifo_size(fifo), soundFrameSize);
            av_frame_unref(chunk);
            chunk->format = sound->sample_fmt;
            chunk->sample_rate = sound->sample_rate;
            chunk->nb_samples = count;
            av_channel_layout_copy(&chunk->ch_layout, &sound->ch_layout);
            int result = av_frame_get_buffer(chunk, 0);
            if (result < 0)
                return Fail(error, "out of memory for the sound", result);
            if (av_audio_fifo_read(fifo, reinterpret_cast<void**>(chunk->data), count) != count)
                return Fail(error, "the sound queue lost samples", 0);
            chunk->pts = soundSent;
            soundSent += count;
            if (!Encode(sound, soundStream, chunk, error))
                return false;
        }
        return true;
    }

    bool Resample(const std::int16_t* samples, int frames, std::string* error)
    {
        const std::uint8_t* input[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
        const int room = swr_get_out_samples(resampler, frames);
        if (room < 0)
            return Fail(error, "the sound cannot be resampled", room);
        std::vector<std::uint8_t*> planes(static_cast<std::size_t>(sound->ch_layout.nb_channels), nullptr);
        int result = av_samples_alloc(planes.data(), nullptr, sound->ch_layout.nb_channels, std::max(room, 1),
                                      sound->sample_fmt, 0);
        if (result < 0)
            return Fail(error, "out of memory for the sound", result);
        const int made = swr_convert(resampler, planes.data(), room, samples ? input : nullptr, frames);
        bool ok = made >= 0;
        if (!ok)
            Fail(error, "the sound cannot be resampled", made);
        else if (made > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(planes.data()), made) != made)
            ok = Fail(error, "out of memory for the sound", 0);
        av_freep(&planes[0]);
        return ok && EncodeSound(false, error);
    }
};

class FfmpegEncoder final : public VideoEncoder {
public:
    bool Open(const VideoSettings& settings, const std::string& path, std::string* error) override;
    bool AddFrame(const VideoPicture& picture, std::string* error) override;
    bool RepeatFrame(std::string* error) override;
    bool AddSound(const std::int16_t* samples, std::size_t frames, std::string* error) override;
    bool Finish(std::string* error) override;

private:
    std::unique_ptr<State> m_state;
};

bool FfmpegEncoder::Open(const VideoSettings& settings, const std::string& temporary, std::string* error)
{
    m_state.reset();
    // Our messages say what failed; the libraries' own lines would only repeat it in their words.
    av_log_set_level(AV_LOG_FATAL);
    const VideoContainer& container = *VideoContainerOf(settings.path);
    auto state = std::make_unique<State>();
    State& s = *state;
    s.settings = settings;

    const AVCodec* videoCodec = avcodec_find_encoder_by_name(container.videoEncoder);
    const AVCodec* soundCodec = avcodec_find_encoder_by_name(container.soundEncoder);
    if (!videoCodec || !soundCodec) {
        const bool videoMissing = !videoCodec;
        *error = std::string("cannot export to ") + container.extension + ": FFmpeg's libraries here have no " +
                 (videoMissing ? container.videoName : container.soundName) + " encoder (" +
                 (videoMissing ? container.videoEncoder : container.soundEncoder) + "); try another of .mp4, .mkv, .webm";
        return false;
    }
    int result = avformat_alloc_output_context2(&s.format, nullptr, container.muxer, temporary.c_str());
    if (result < 0 || !s.format)
        return s.Fail(error, std::string("FFmpeg cannot write ") + container.extension + " files", result);

    // The picture.
    s.videoStream = avformat_new_stream(s.format, nullptr);
    if (!s.videoStream)
        return s.Fail(error, "out of memory for the video encoder", 0);
    s.globalHeader = (s.format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    Threads threads = ThreadsFor(container, settings);
    if (!(s.video = OpenVideoCodec(settings, container, s.globalHeader, threads.perEncoder, error)))
        return false;
    if (threads.videoWorkers > 0 && s.video->extradata_size > 0) {
        // Segments of a stream whose headers live in the container need encoders that all write the
        // same ones; where a second differs from the first, one encoder does the whole stream.
        AVCodecContext* second = OpenVideoCodec(settings, container, s.globalHeader, threads.perEncoder, error);
        if (!second)
            return false;
        const bool same = SameHeaders(s.video, second);
        avcodec_free_context(&second);
        if (!same) {
            avcodec_free_context(&s.video);
            threads.videoWorkers = 0;
            threads.perEncoder = 0;
            if (!(s.video = OpenVideoCodec(settings, container, s.globalHeader, threads.perEncoder, error)))
                return false;
        }
    }
    result = avcodec_parameters_from_context(s.videoStream->codecpar, s.video);
    if (result < 0)
        return s.Fail(error, "cannot describe the video stream", result);
    s.videoStream->time_base = s.video->time_base;
    s.videoStream->avg_frame_rate = s.video->framerate;

    // The sound.
    s.soundStream = avformat_new_stream(s.format, nullptr);
    if (!s.soundStream)
        return s.Fail(error, "out of memory for the sound encoder", 0);
    if (!(s.sound = OpenSoundCodec(settings, container, s.globalHeader, error)))
        return false;
    result = avcodec_parameters_from_context(s.soundStream->codecpar, s.sound);
    if (result < 0)
        return s.Fail(error, "cannot describe the sound stream", result);
    s.soundStream->time_base = s.sound->time_base;
    s.soundFrameSize = (s.sound->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || s.sound->frame_size <= 0
                           ? 4096
                           : s.sound->frame_size;

    // The picture keeps its shape, with bars where the video's shape differs. At its own size only the
    // colour is converted (averaged over each 2 x 2 block, not picked), with no scaling filter; whole
    // multiples are scaled by repeating pixels, which keeps them sharp; other sizes through Lanczos.
    s.box = PlacePicture(settings.sourceWidth, settings.sourceHeight, settings.width, settings.height);
    if (s.box.width != settings.sourceWidth || s.box.height != settings.sourceHeight) {
        s.scaler = sws_getContext(settings.sourceWidth, settings.sourceHeight, AV_PIX_FMT_RGB24, s.box.width,
                                  s.box.height, AV_PIX_FMT_YUV420P,
                                  (s.box.scale > 0 ? SWS_POINT : SWS_LANCZOS) | SWS_ACCURATE_RND, nullptr, nullptr,
                                  nullptr);
        if (!s.scaler)
            return s.Fail(error, "cannot set up the picture's scaling", 0);
    }
    AVChannelLayout stereo = kStereo;
    result = swr_alloc_set_opts2(&s.resampler, &s.sound->ch_layout, s.sound->sample_fmt, s.sound->sample_rate,
                                 &stereo, AV_SAMPLE_FMT_S16, settings.soundRate, 0, nullptr);
    if (result >= 0)
        result = swr_init(s.resampler);
    s.fifo = av_audio_fifo_alloc(s.sound->sample_fmt, s.sound->ch_layout.nb_channels, s.soundFrameSize * 2);
    s.picture = av_frame_alloc();
    s.chunk = av_frame_alloc();
    s.packet = av_packet_alloc();
    s.soundPacket = av_packet_alloc();
    if (result < 0 || !s.fifo || !s.picture || !s.chunk || !s.packet || !s.soundPacket)
        return s.Fail(error, "cannot set up the picture and sound conversions", result);
    s.picture->format = s.video->pix_fmt;
    s.picture->width = settings.width;
    s.picture->height = settings.height;
    result = av_frame_get_buffer(s.picture, 0);
    if (result < 0)
        return s.Fail(error, "out of memory for the picture", result);
    // The bars are drawn once: each frame writes the picture's box only.
    FillPlanes(s.Planes(), 0, 0, settings.width, settings.height,
               YuvOf(settings.background[0], settings.background[1], settings.background[2]));

    if (threads.videoWorkers > 0) {
        SegmentedEncoder::Shape shape;
        shape.frames = KeyFrameInterval(settings);
        shape.workers = threads.videoWorkers;
        const bool globalHeader = s.globalHeader;
        const int perEncoder = threads.perEncoder;
        const AVCodecContext* first = s.video;
        s.Segment(s.video, s.videoStream, shape,
                  [settings, &container, globalHeader, perEncoder, first](std::string* why) {
                      AVCodecContext* video = OpenVideoCodec(settings, container, globalHeader, perEncoder, why);
                      if (video && !SameHeaders(video, first)) {
                          *why = std::string("the ") + container.videoName + " encoders of the segments disagree";
                          avcodec_free_context(&video);
                      }
                      return video;
                  });
    }
    if (threads.soundWorkers > 0) {
        // Segments of some ten seconds, the last of which is encoded after the show's end. Each encoder
        // is given the two and a half seconds before its own sound, in which its rate control settles
        // where the one before it had come (it takes some two seconds from the start), and looks as far
        // past it as one encoder would.
        SegmentedEncoder::Shape shape;
        shape.frames = std::max(1, s.sound->sample_rate * 10 / s.soundFrameSize);
        shape.before = std::max(1, s.sound->sample_rate * 5 / 2 / s.soundFrameSize);
        shape.after = 3;
        shape.delay = s.sound->initial_padding;
        shape.workers = threads.soundWorkers;
        const bool globalHeader = s.globalHeader;
        s.Segment(s.sound, s.soundStream, shape, [settings, &container, globalHeader](std::string* why) {
            return OpenSoundCodec(settings, container, globalHeader, why);
        });
    }
    // Segments come in bursts: the container waits for every stream, however far one runs ahead.
    s.format->max_interleave_delta = 0;

    result = avio_open(&s.format->pb, temporary.c_str(), AVIO_FLAG_WRITE);
    if (result < 0)
        return s.Fail(error, "cannot write \"" + settings.path + "\"", result);
    s.fileOpen = true;
    m_state = std::move(state);
    result = avformat_write_header(s.format, nullptr);
    if (result < 0) {
        s.Fail(error, "cannot write \"" + settings.path + "\"", result);
        m_state.reset();
        return false;
    }
    s.headerWritten = true;
    return true;
}

bool FfmpegEncoder::AddFrame(const VideoPicture& picture, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    int result = av_frame_make_writable(s.picture);
    if (result < 0)
        return s.Fail(error, "out of memory for the picture", result);
    const int width = s.settings.sourceWidth, height = s.settings.sourceHeight;
    if (picture.packed16 && (!s.widening || std::memcmp(&s.wideningMasks, &picture.masks, sizeof picture.masks))) {
        s.widening.emplace(picture.masks);
        s.wideningMasks = picture.masks;
    }
    const YuvPlanes planes = s.Planes();
    if (!s.scaler) {
        if (picture.packed16)
            PixelsToYuv(picture.pixels, picture.pitch, width, height, *s.widening, planes);
        else
            RgbToYuv(picture.pixels, width, height, planes);
    } else {
        // swscale's vector code reads a little past the last pixel: the frame goes into a buffer with room
        // after it, as a frame that ends at the end of a page would otherwise be read past.
        const std::size_t bytes = static_cast<std::size_t>(width) * 3 * height;
        s.source.resize(bytes + kSourceSlack);
        if (picture.packed16)
            s.widening->ToRgb(picture.pixels, picture.pitch, width, height, s.source.data());
        else
            std::memcpy(s.source.data(), picture.pixels, bytes);
        const std::uint8_t* source[1] = {s.source.data()};
        const int stride[1] = {width * 3};
        std::uint8_t* box[3] = {planes.y + static_cast<std::ptrdiff_t>(s.box.y) * planes.yPitch + s.box.x,
                                planes.u + static_cast<std::ptrdiff_t>(s.box.y / 2) * planes.uvPitch + s.box.x / 2,
                                planes.v + static_cast<std::ptrdiff_t>(s.box.y / 2) * planes.uvPitch + s.box.x / 2};
        const int pitches[3] = {planes.yPitch, planes.uvPitch, planes.uvPitch};
        sws_scale(s.scaler, source, stride, 0, height, box, pitches);
    }
    s.picture->pts = s.framesAdded++;
    return s.Encode(s.video, s.videoStream, s.picture, error);
}

bool FfmpegEncoder::RepeatFrame(std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    if (s.framesAdded == 0) {
        *error = "no frame to repeat";
        return false;
    }
    // The frame as it was converted: the encoder keeps its own copy of what it was given.
    s.picture->pts = s.framesAdded++;
    return s.Encode(s.video, s.videoStream, s.picture, error, true);
}

bool FfmpegEncoder::AddSound(const std::int16_t* samples, std::size_t frames, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    // Taken in pieces the resampler's int counts always hold.
    while (frames > 0) {
        const int count = static_cast<int>(std::min<std::size_t>(frames, 1 << 16));
        if (!m_state->Resample(samples, count, error))
            return false;
        samples += static_cast<std::size_t>(count) * 2;
        frames -= static_cast<std::size_t>(count);
    }
    return true;
}

bool FfmpegEncoder::Finish(std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    bool ok = s.Resample(nullptr, 0, error) && s.EncodeSound(true, error) && s.Flush(s.sound, s.soundStream, error) &&
              s.Flush(s.video, s.videoStream, error);
    if (ok) {
        const int result = av_write_trailer(s.format);
        if (result < 0 || s.format->pb->error < 0)
            ok = s.Fail(error, "cannot write \"" + s.settings.path + "\"", result < 0 ? result : s.format->pb->error);
    }
    if (ok) {
        // The close writes what is still buffered: a full disk may show only here.
        s.fileOpen = false;
        const int result = avio_closep(&s.format->pb);
        if (result < 0)
            ok = s.Fail(error, "cannot write \"" + s.settings.path + "\"", result);
    }
    m_state.reset();
    return ok;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) VideoEncoder* LumivaneNewVideoEncoder() { return new FfmpegEncoder; }
