// Pictures through libavcodec: one packet of the whole file, the first frame it gives, converted by
// libswscale (or copied, when already so) to grey or RGB, with or without alpha, keeping 16 bits.
#include "tools/makeshow/pictureReadFfmpeg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include "tools/makeshow/ffmpegReason.h"

namespace makeshow {

namespace {

static_assert(kDecoderPadding >= AV_INPUT_BUFFER_PADDING_SIZE);

using lumivane::tools::Picture;

struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

AVCodecID CodecOf(PictureKind kind, const std::uint8_t* data)
{
    switch (kind) {
    case PictureKind::Png: return AV_CODEC_ID_PNG;
    case PictureKind::Jpeg: return AV_CODEC_ID_MJPEG;
    case PictureKind::Gif: return AV_CODEC_ID_GIF;
    case PictureKind::Bmp: return AV_CODEC_ID_BMP;
    case PictureKind::WebP: return AV_CODEC_ID_WEBP;
    case PictureKind::Tiff: return AV_CODEC_ID_TIFF;
    case PictureKind::Tga: return AV_CODEC_ID_TARGA;
    case PictureKind::Qoi: return AV_CODEC_ID_QOI;
    case PictureKind::Psd: return AV_CODEC_ID_PSD;
    case PictureKind::Jpeg2000: return AV_CODEC_ID_JPEG2000;
    case PictureKind::JpegXl: return AV_CODEC_ID_JPEGXL;
    case PictureKind::Exr: return AV_CODEC_ID_EXR;
    case PictureKind::Sgi: return AV_CODEC_ID_SGI;
    case PictureKind::SunRaster: return AV_CODEC_ID_SUNRAST;
    case PictureKind::Dds: return AV_CODEC_ID_DDS;
    case PictureKind::Pnm:
        switch (data[1]) {
        case '1': case '4': return AV_CODEC_ID_PBM;
        case '2': case '5': return AV_CODEC_ID_PGM;
        case '3': case '6': return AV_CODEC_ID_PPM;
        default: return AV_CODEC_ID_PAM;
        }
    default: return AV_CODEC_ID_NONE;
    }
}

std::string Failed(PictureKind kind, const std::string& why)
{
    return std::string("the ") + KindName(kind) + " data cannot be decoded (" + why + ")";
}

bool PaletteHasAlpha(const AVFrame& frame)
{
    const auto* colours = reinterpret_cast<const std::uint32_t*>(frame.data[1]);
    for (int i = 0; colours && i < 256; ++i) {
        if (colours[i] >> 24 != 0xFF)
            return true;
    }
    return false;
}

// The frame as our picture: grey stays grey, alpha is kept, more than 8 bits become 16.
bool ToPicture(const AVFrame& frame, PictureKind kind, Picture& picture, std::string& reason)
{
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc) {
        reason = Failed(kind, "it gives no pixel format");
        return false;
    }
    const bool palette = (desc->flags & AV_PIX_FMT_FLAG_PAL) != 0;
    const bool alpha = palette ? PaletteHasAlpha(frame) : (desc->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    const bool grey = !palette && (desc->flags & AV_PIX_FMT_FLAG_RGB) == 0 && desc->nb_components <= 2;
    const bool wide = !palette && desc->comp[0].depth > 8;
    AVPixelFormat target = grey ? (alpha ? (wide ? AV_PIX_FMT_YA16 : AV_PIX_FMT_YA8)
                                         : (wide ? AV_PIX_FMT_GRAY16 : AV_PIX_FMT_GRAY8))
                                : (alpha ? (wide ? AV_PIX_FMT_RGBA64 : AV_PIX_FMT_RGBA)
                                         : (wide ? AV_PIX_FMT_RGB48 : AV_PIX_FMT_RGB24));
    picture.width = frame.width;
    picture.height = frame.height;
    picture.channels = grey ? (alpha ? 2 : 1) : (alpha ? 4 : 3);
    picture.wide = wide;
    try {
        picture.bytes.resize(picture.RowBytes() * static_cast<std::size_t>(picture.height));
    } catch (const std::bad_alloc&) {
        reason = "there is not enough memory for it";
        return false;
    }
    std::uint8_t* planes[4] = {picture.bytes.data()};
    int pitches[4] = {static_cast<int>(picture.RowBytes())};
    if (format == target) {
        av_image_copy_plane(planes[0], pitches[0], frame.data[0], frame.linesize[0], pitches[0], frame.height);
        return true;
    }
    if (!sws_isSupportedInput(format)) {
        reason = Failed(kind, std::string("its pixel format ") + desc->name + " cannot be converted");
        return false;
    }
    // Same size: the filter only matters for chroma planes, which are widened smoothly.
    std::unique_ptr<SwsContext, ScalerFree> scaler(sws_getContext(
        frame.width, frame.height, format, frame.width, frame.height, target,
        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr));
    if (!scaler) {
        reason = "there is not enough memory to convert its pixels";
        return false;
    }
    if (desc->nb_components >= 3 && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && !palette) {
        int* inverse = nullptr;
        int* table = nullptr;
        int srcRange = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(scaler.get(), &inverse, &srcRange, &table, &dstRange, &brightness, &contrast,
                                     &saturation) >= 0) {
            const int space = frame.colorspace == AVCOL_SPC_UNSPECIFIED || frame.colorspace == AVCOL_SPC_RGB
                                  ? SWS_CS_DEFAULT
                                  : frame.colorspace;
            srcRange = srcRange || frame.color_range == AVCOL_RANGE_JPEG;
            sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), srcRange, table, dstRange, brightness,
                                     contrast, saturation);
        }
    }
    if (sws_scale(scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, pitches) != frame.height) {
        reason = Failed(kind, std::string("its pixels of format ") + desc->name + " cannot be converted");
        return false;
    }
    return true;
}

}  // namespace

namespace {

bool Decode(const AVCodec* codec, const std::uint8_t* data, std::size_t size, PictureKind kind, std::int64_t maxPixels,
            int shrink, Picture& picture, std::string& reason)
{
    std::unique_ptr<AVCodecContext, ContextFree> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!context || !packet || !frame) {
        reason = "there is not enough memory for it";
        return false;
    }
    // The header walk has refused larger pictures already; the decoder checks its own buffers, which it
    // pads for alignment, so a picture of exactly maxPixels needs room beyond it.
    context->max_pixels = maxPixels + maxPixels / 8 + 65536;
    context->thread_count = 1;  // the show maker runs its own jobs side by side
    context->lowres = shrink;
    int error = avcodec_open2(context.get(), codec, nullptr);
    if (error < 0) {
        reason = Failed(kind, FfmpegReason(error));
        return false;
    }
    // The file's bytes, lent to the decoder without a copy.
    packet->buf = av_buffer_create(const_cast<std::uint8_t*>(data), static_cast<int>(size + kDecoderPadding),
                                   [](void*, std::uint8_t*) {}, nullptr, AV_BUFFER_FLAG_READONLY);
    if (!packet->buf) {
        reason = "there is not enough memory for it";
        return false;
    }
    packet->data = const_cast<std::uint8_t*>(data);
    packet->size = static_cast<int>(size);
    packet->flags = AV_PKT_FLAG_KEY;
    error = avcodec_send_packet(context.get(), packet.get());
    if (error >= 0) {
        error = avcodec_receive_frame(context.get(), frame.get());
        if (error == AVERROR(EAGAIN) && avcodec_send_packet(context.get(), nullptr) >= 0)
            error = avcodec_receive_frame(context.get(), frame.get());
    }
    if (error < 0) {
        reason = error == AVERROR(ENOMEM) ? "there is not enough memory for it" : Failed(kind, FfmpegReason(error));
        return false;
    }
    if (frame->width <= 0 || frame->height <= 0 ||
        static_cast<std::int64_t>(frame->width) * frame->height > maxPixels) {
        reason = Failed(kind, "it gives a picture of " + std::to_string(frame->width) + " x " +
                                  std::to_string(frame->height) + " pixels");
        return false;
    }
    // The packet and the decoder go before the conversion, so that only the frame and our picture are held.
    packet.reset();
    context.reset();
    return ToPicture(*frame, kind, picture, reason);
}

}  // namespace

bool DecodeWithFfmpeg(const std::uint8_t* data, std::size_t size, PictureKind kind, std::int64_t maxPixels,
                      Picture& picture, std::string& reason, int shrink)
{
    CaptureFfmpegLog();
    ClearFfmpegReason();
    const AVCodecID id = CodecOf(kind, data);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!codec) {
        reason = std::string("this FFmpeg has no ") + KindName(kind) + " decoder";
        return false;
    }
    if (size > static_cast<std::size_t>(INT32_MAX) - kDecoderPadding) {
        reason = "the file is too large";
        return false;
    }
    shrink = std::clamp(shrink, 0, static_cast<int>(codec->max_lowres));
    if (Decode(codec, data, size, kind, maxPixels, shrink, picture, reason))
        return true;
    // Lossless JPEG has no DCT blocks to shrink from: such a file is decoded whole.
    ClearFfmpegReason();
    return shrink > 0 && Decode(codec, data, size, kind, maxPixels, 0, picture, reason);
}

}  // namespace makeshow
