// Drawing an SVG picture through librsvg at the size it is shown at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"

namespace makeshow {

// Draws the SVG (or gzipped SVGZ) to fit frameWidth x frameHeight whole, or with `cover` to cover it;
// with a frame of 0 x 0 at its own size. The result is 8-bit RGBA, at most maxPixels. False with a
// reason (a sentence part) when librsvg cannot read or draw it.
bool RenderSvg(const std::uint8_t* data, std::size_t size, int frameWidth, int frameHeight, bool cover,
               std::int64_t maxPixels, lumivane::tools::Picture& picture, std::string& reason);

}  // namespace makeshow
