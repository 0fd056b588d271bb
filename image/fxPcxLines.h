// Line reading for the PCX decoder (private to it): run-length unpacking and raw lines into line buffers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win32/winTypes.h"

namespace fennic::pcx {

// The read side of the picture data. Bytes from `end` on are not picture data; when `marker` is set, the
// byte at `end` is a palette marker (12) that may still be the closing value of the very last line of a
// file written without a marker.
struct Cursor {
    const BYTE* data;
    std::size_t pos;
    std::size_t end;
    bool marker;
};

// Room a line buffer needs past its bytes-per-line values, in elements: a run of up to 63 may start at the
// last position, and runs are stored in fixed blocks that never reach further than 64 elements.
constexpr std::size_t kLineSlack = 64;

// Where unpacked values go. A sink gets each literal at its position x, literal spans sixteen bytes at a
// time (bytes past the span count for nothing and are stored over later), and each run as (x, count,
// value); positions may pass the line's end by up to 63.
struct LineSink {  // a line buffer of bytesPerLine + kLineSlack bytes
    BYTE* out;
    void Value(INT x, BYTE v) { out[x] = v; }
    void Values(INT x, const BYTE* v, INT count) { std::memcpy(out + x, v, static_cast<std::size_t>(count)); }
    // count values from v, of which 16 may be read at any point of the span; stores reach 15 bytes further.
    void Span(INT x, const BYTE* v, INT count)
    {
        INT i = 0;
        do {
            std::memcpy(out + x + i, v + i, 16);
            i += 16;
        } while (i < count);
    }
    void Run(INT x, INT count, BYTE v)
    {
        // Thirty-two bytes whatever the count; only longer runs need more.
        std::memset(out + x, v, 32);
        if (count > 32)
            std::memset(out + x + 32, v, kLineSlack - 32);
    }
};

// Bit i for each of the 64 bytes at p that is 0xC0 or more, that is that may be a run byte.
inline std::uint64_t HighBytes(const BYTE* p)
{
    std::uint64_t high = 0;
#if defined(__SSE2__)
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Bit 7 of v & (v + v) is set where both top bits are.
        const unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(v, _mm_add_epi8(v, v))));
        high |= std::uint64_t{bits} << (16 * k);
    }
#else
    for (int i = 0; i < 64; ++i)
        high |= std::uint64_t{p[i] >= 0xC0} << i;
#endif
    return high;
}

// The run bytes among 64 bytes whose first starts a value: a byte of 0xC0 or more is a run byte unless it
// is the value of the run byte before it, so in each chain of such bytes every other one is, from the
// chain's first. The chains that start at even positions are found by adding their first bits, which
// clears each of them (the carry stops at the byte after the chain).
inline std::uint64_t RunBytesOf(std::uint64_t high)
{
    constexpr std::uint64_t even = 0x5555555555555555u;
    const std::uint64_t firsts = high & ~(high << 1);
    const std::uint64_t evenChains = high & ~(high + (firsts & even));
    return (evenChains & even) | (high & ~evenChains & ~even);
}

// A block of 64 bytes is unpacked at once while it, the value of a run byte at its end and the 16 bytes a
// literal span may read past its end lie before the end of the data.
constexpr std::size_t kBlockReach = 64 + 16;

// Unpacks one line of one plane into the sink. A run may pass the line's end, and the line then ends with
// it. Returns the position reached: bytesPerLine or more for a whole line, less when the data ran out.
template <class Sink>
INT UnpackLine(Cursor& c, INT bytesPerLine, bool lastLine, Sink sink)
{
    INT x = 0;
    const BYTE* p = c.data + c.pos;
    // Blocks start where a value does. The run bytes of a block are found first, so that walking from
    // one to the next needs no load of the data (the chain is the line position alone).
    const std::size_t blocksEnd = c.end >= kBlockReach ? c.end - kBlockReach + 1 : 0;
    while (x < bytesPerLine && static_cast<std::size_t>(p - c.data) < blocksEnd) {
        std::uint64_t runs = RunBytesOf(HighBytes(p));
        INT q = 0;  // the next value's offset in the block
        bool ended = false;
        while (runs != 0) {
            const INT h = std::countr_zero(runs);
            runs &= runs - 1;
            const INT literals = h - q;
            const INT count = p[h] & 0x3F;
            if (x + literals + count >= bytesPerLine) {
                // The line ends in these literals or with this run.
                const INT room = bytesPerLine - x;
                ended = true;
                if (literals >= room) {
                    sink.Span(x, p + q, room);
                    x += room;
                    q += room;
                    break;
                }
                sink.Span(x, p + q, literals);
                sink.Run(x + literals, count, p[h + 1]);
                x += literals + count;
                q = h + 2;
                break;
            }
            sink.Span(x, p + q, literals);
            x += literals;
            sink.Run(x, count, p[h + 1]);
            x += count;
            q = h + 2;
        }
        if (!ended && q < 64) {
            const INT literals = std::min(64 - q, bytesPerLine - x);
            sink.Span(x, p + q, literals);
            x += literals;
            q += literals;
        }
        p += q;
    }
    // While a byte and the one after it both lie before the end, no check but the line's own is needed.
    const BYTE* safe = c.end > 0 ? c.data + c.end - 1 : c.data;
    while (x < bytesPerLine && p < safe) {
        const BYTE b = *p++;
        if (b < 0xC0) {
            sink.Value(x++, b);
        } else {
            const INT count = b & 0x3F;
            sink.Run(x, count, *p++);
            x += count;
        }
    }
    c.pos = static_cast<std::size_t>(p - c.data);
    // The last byte or two of the data, with the marker rules.
    const std::size_t available = c.end + (lastLine && c.marker ? 1 : 0);
    while (x < bytesPerLine) {
        if (c.pos >= available)
            break;
        const BYTE b = c.data[c.pos];
        if ((b & 0xC0) != 0xC0) {
            if (c.pos == c.end && x != bytesPerLine - 1)
                break;  // the marker, not a closing value
            ++c.pos;
            sink.Value(x++, b);
            continue;
        }
        const INT count = b & 0x3F;
        if (c.pos + 1 >= available || (c.pos + 1 == c.end && x + count < bytesPerLine))
            break;
        sink.Run(x, count, c.data[c.pos + 1]);
        c.pos += 2;
        x += count;
    }
    return x;
}

// Takes one line of one plane stored without packing: bytesPerLine values, or what is left of the data.
// Returns the number of values taken.
template <class Sink>
INT CopyLine(Cursor& c, INT bytesPerLine, Sink sink)
{
    const std::size_t left = c.pos < c.end ? c.end - c.pos : 0;
    const INT count = left < static_cast<std::size_t>(bytesPerLine) ? static_cast<INT>(left) : bytesPerLine;
    sink.Values(0, c.data + c.pos, count);
    c.pos += static_cast<std::size_t>(count);
    return count;
}

}  // namespace fennic::pcx
