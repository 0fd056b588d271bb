// JPEG through libjpeg-turbo: its scaled IDCT gives a large photo at the size the show needs from the
// DCT blocks, and its colour conversion writes the rows into our picture directly. Errors and the
// warnings that mean missing data leave through a jump back to the decoding call.
#include "tools/makeshow/pictureReadJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace makeshow {

namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
    bool unsupported = false;
};

[[noreturn]] void Leave(j_common_ptr info)
{
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    const int code = error->manager.msg_code;
    // What this build of the library cannot decode, as another decoder may.
    error->unsupported = code == JERR_NOTIMPL || code == JERR_BAD_PRECISION || code == JERR_CONVERSION_NOTIMPL ||
                         code == JERR_BAD_J_COLORSPACE || code == JERR_NOT_COMPILED || code == JERR_SOF_UNSUPPORTED;
    (*error->manager.format_message)(info, error->message);
    std::longjmp(error->back, 1);
}

// Warnings (level -1) that say the picture's data ran out are errors here, so that no picture is shown
// part grey; the others (stray bytes between segments, a lost restart marker) are passed over, as
// viewers do.
void Message(j_common_ptr info, int level)
{
    const int code = info->err->msg_code;
    if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER))
        Leave(info);
}

}  // namespace

JpegDecode DecodeJpeg(const std::uint8_t* data, std::size_t size, int shrink, std::int64_t maxPixels,
                      lumivane::tools::Picture& picture, std::string& reason)
{
    if (size > 0xFFFFFFFFu) {
        reason = "the file is too large";
        return JpegDecode::Failed;
    }
    jpeg_decompress_struct info{};
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = Leave;
    error.manager.emit_message = Message;
    // Nothing with a destructor is made between here and the end of the decoding: a jump skips no one.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        if (error.unsupported)
            return JpegDecode::Unsupported;
        reason = std::string("the JPEG data cannot be decoded (") + error.message + ")";
        return JpegDecode::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (static_cast<std::int64_t>(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        reason = "the picture is too large (" + std::to_string(info.image_width) + " x " +
                 std::to_string(info.image_height) + " pixels)";
        return JpegDecode::Failed;
    }
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    if (!grey && info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB) {
        jpeg_destroy_decompress(&info);
        return JpegDecode::Unsupported;  // CMYK and YCCK
    }
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_RGB;
    info.scale_num = 1;
    info.scale_denom = 1u << (shrink < 0 ? 0 : shrink > 3 ? 3 : shrink);
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.channels = grey ? 1 : 3;
    picture.wide = false;
    bool memory = true;
    try {
        picture.bytes.resize(picture.RowBytes() * picture.height);
    } catch (const std::bad_alloc&) {
        memory = false;
    }
    while (memory && info.output_scanline < info.output_height) {
        JSAMPROW row = picture.bytes.data() + picture.RowBytes() * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (memory)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!memory) {
        reason = "there is not enough memory for it";
        return JpegDecode::Failed;
    }
    return JpegDecode::Done;
}

}  // namespace makeshow
