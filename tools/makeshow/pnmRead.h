// Reading binary PNM pictures (P5 grey, P6 colour) of any maximum value, 8 or 16 bits a sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"

namespace makeshow {

// False with a reason when the bytes are no P5 or P6 picture or end before its pixels do. Samples are
// scaled from the file's maximum value to the full 8 bits (maximum up to 255) or 16 bits (above).
bool ReadPnm(const std::uint8_t* data, std::size_t size, std::int64_t maxPixels, lumivane::tools::Picture& picture,
             std::string& reason);

}  // namespace makeshow
