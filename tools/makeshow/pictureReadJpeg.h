// Decoding a JPEG's bytes through libjpeg-turbo, at a smaller DCT scale where asked, straight into RGB
// or grey rows of our picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"

namespace makeshow {

enum class JpegDecode {
    Done,
    Failed,       // the file cannot be decoded: reason says why
    Unsupported,  // a kind of JPEG this library does not decode (12 bits, lossless, CMYK): try another
};

// Decodes the picture at 1/2^shrink of its size (shrink 0 to 3), held to maxPixels (the size it
// declares). The decoded rows are written once, into the picture; no other copy of it is made.
JpegDecode DecodeJpeg(const std::uint8_t* data, std::size_t size, int shrink, std::int64_t maxPixels,
                      lumivane::tools::Picture& picture, std::string& reason);

}  // namespace makeshow
