// Pixel moves between 16-bit surfaces: stretching copies, plain copies and fills, all clipped.
#pragma once

#include <cstdint>

#include "platform/win32/winTypes.h"

namespace fennic::ddraw {

struct PixelView {
    std::uint8_t* pixels;
    int width;
    int height;
    int pitch;
};

RECT Intersect(const RECT& a, const RECT& b);
bool IsEmpty(const RECT& rect);
// Whether inner lies wholly inside a width x height area starting at (0, 0).
bool FitsIn(const RECT& inner, int width, int height);

// Copies src's srcRect onto dst's dstRect, scaling by nearest pixel centres; only the pixels of
// dstRect inside clip are written. The two views may be the same memory.
void StretchCopy(const PixelView& dst, const RECT& dstRect, const RECT& clip, const PixelView& src,
                 const RECT& srcRect);
// Fills rect (already inside dst) with one pixel value.
void Fill(const PixelView& dst, const RECT& rect, std::uint16_t value);

}  // namespace fennic::ddraw
