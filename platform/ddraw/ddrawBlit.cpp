// Nearest-pixel stretching, row copies and fills over 16-bit pixel memory.
#include "platform/ddraw/ddrawBlit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fennic::ddraw {

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

bool FitsIn(const RECT& inner, int width, int height)
{
    return inner.left >= 0 && inner.top >= 0 && inner.right <= width && inner.bottom <= height &&
           inner.left <= inner.right && inner.top <= inner.bottom;
}

namespace {

std::uint16_t* Row(const PixelView& view, int y)
{
    return reinterpret_cast<std::uint16_t*>(view.pixels + static_cast<std::ptrdiff_t>(y) * view.pitch);
}

// The source coordinate whose pixel centre is nearest the centre of destination pixel i.
int SourceOf(std::int64_t i, std::int64_t dstSize, std::int64_t srcSize, int srcStart)
{
    return srcStart + static_cast<int>(((2 * i + 1) * srcSize) / (2 * dstSize));
}

}  // namespace

void StretchCopy(const PixelView& dst, const RECT& dstRect, const RECT& clip, const PixelView& src,
                 const RECT& srcRect)
{
    const RECT area = Intersect(Intersect(dstRect, clip), RECT{0, 0, dst.width, dst.height});
    if (IsEmpty(area) || IsEmpty(dstRect) || IsEmpty(srcRect))
        return;
    const int dstW = dstRect.right - dstRect.left;
    const int dstH = dstRect.bottom - dstRect.top;
    const int srcW = srcRect.right - srcRect.left;
    const int srcH = srcRect.bottom - srcRect.top;

    // A source that shares memory with the destination is read from a copy.
    PixelView from = src;
    std::vector<std::uint8_t> copy;
    if (src.pixels == dst.pixels) {
        copy.assign(src.pixels, src.pixels + static_cast<std::size_t>(src.pitch) * src.height);
        from.pixels = copy.data();
    }

    const int width = area.right - area.left;
    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x)
        columns[x] = SourceOf(area.left + x - dstRect.left, dstW, srcW, srcRect.left);
    const bool sameWidth = dstW == srcW;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint16_t* in = Row(from, SourceOf(y - dstRect.top, dstH, srcH, srcRect.top));
        std::uint16_t* out = Row(dst, y) + area.left;
        if (sameWidth)
            std::memcpy(out, in + columns[0], static_cast<std::size_t>(width) * 2);
        else
            for (int x = 0; x < width; ++x)
                out[x] = in[columns[x]];
    }
}

void Fill(const PixelView& dst, const RECT& rect, std::uint16_t value)
{
    for (int y = rect.top; y < rect.bottom; ++y)
        std::fill(Row(dst, y) + rect.left, Row(dst, y) + rect.right, value);
}

}  // namespace fennic::ddraw
