// A presented frame kept after the present, and the frame as RGB bytes: what the capture, the benchmarks
// and the web page take from the headless display's frames.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/display.h"
#include "platform/backend/headless/headlessControl.h"

// One frame as the display showed it: 16-bit pixels in rows of width x 2 bytes, and the layout's masks.
struct FramePixels {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    fennic::backend::PixelMasks masks{};
};

// The frame's rows packed without the pitch's padding; the frame's own pixels live only during the present.
FramePixels CopyFrame(const fennic::backend::headless::Frame& frame);

// The frame as width x height x 3 bytes (red, green, blue): each channel shifted up to 8 bits,
// its low bits zero, as the split table widens it.
std::vector<std::uint8_t> FrameToRgb(const fennic::backend::headless::Frame& frame);
std::vector<std::uint8_t> FrameToRgb(const FramePixels& frame);
