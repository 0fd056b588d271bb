// Decoding a picture file's bytes through libavcodec into a picture of 8 or 16 bits a sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"
#include "tools/makeshow/pictureReadHeader.h"

namespace makeshow {

// Zero bytes that must follow the file's bytes in memory, as the decoders read a little ahead.
constexpr std::size_t kDecoderPadding = 64;

// Decodes the file (the first frame of it) with the decoder of its kind, held to maxPixels. `data` is
// followed by kDecoderPadding zero bytes. `shrink` (0 to 3) asks a decoder that can (JPEG) for the picture
// at 1/2^shrink of its size, straight from its DCT blocks; one that cannot gives it whole. False with a
// reason (a sentence part).
bool DecodeWithFfmpeg(const std::uint8_t* data, std::size_t size, PictureKind kind, std::int64_t maxPixels,
                      lumivane::tools::Picture& picture, std::string& reason, int shrink = 0);

}  // namespace makeshow
