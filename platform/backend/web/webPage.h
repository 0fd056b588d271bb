// What the page's program asks of the web backend beyond the backend record: drawing a frame.
#pragma once

#include <cstdint>

#include "platform/backend/pixelLayout.h"

namespace fennic::backend::web {

// Draws a 16-bit frame on the page's canvas at its own size, each channel widened to 8 bits as the
// headless capture widens it.
void DrawOnPage(const std::uint8_t* pixels, int width, int height, int pitch, const PixelMasks& masks);

}  // namespace fennic::backend::web
