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

#include "image/fxPcxKernels.h"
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
    RunBlocks runBlocks{};  // what the vector unpacking found ahead
};

// Room a line buffer needs past its bytes-per-line values, in elements: a run of up to 63 may start at the
// last position, and runs are stored in fixed blocks that never reach further than 64 elements.
constexpr std::size_t kLineSlack = 64;

// Stores count values of a run: thirty-two bytes whatever the count; only longer runs need more (up to
// kLineSlack).
inline void FillRun(BYTE* o, unsigned count, BYTE v)
{
    const std::uint64_t eight = v * std::uint64_t{0x0101010101010101u};
    for (int i = 0; i < 32; i += 8)
        std::memcpy(o + i, &eight, 8);
    if (count > 32)
        std::memset(o + 32, v, kLineSlack - 32);
}

// Copies a span of count literals sixteen bytes at a time: 16 bytes may be read from any point of the
// span, and the stores reach up to 15 bytes past it (bytes that count for nothing, stored over later).
inline void CopySpan(BYTE* o, const BYTE* v, std::size_t count)
{
    std::memcpy(o, v, 16);
    for (std::size_t i = 16; i < count; i += 16)
        std::memcpy(o + i, v + i, 16);
}

// Where unpacked values go, outside the blocks: each literal at its position x, and each run as (x,
// count, value); positions may pass the line's end by up to 63.
struct LineSink {  // a line buffer of bytesPerLine + kLineSlack bytes
    BYTE* out;
    void Value(INT x, BYTE v) { out[x] = v; }
    void Values(INT x, const BYTE* v, INT count) { std::memcpy(out + x, v, static_cast<std::size_t>(count)); }
    // count values from v, of which 16 may be read at any point of the span; stores reach 15 bytes further.
    void Run(INT x, INT count, BYTE v) { FillRun(out + x, static_cast<unsigned>(count), v); }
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

// Unpacks a line from its start in blocks of 64 bytes while a block starts before blocksEnd; p moves to
// the next value's byte. Returns the position reached in the line.
inline INT UnpackBlocks(const BYTE*& from, const BYTE* blocksEnd, BYTE* out, INT bytesPerLine)
{
    const BYTE* p = from;  // a local copy: the stores to out could otherwise alias it
    BYTE* o = out;
    BYTE* const lineEnd = out + bytesPerLine;
    while (o < lineEnd && p < blocksEnd) {
        std::uint64_t runs = RunBytesOf(HighBytes(p));
        const BYTE* next = p;  // the next value's byte
        for (; runs != 0; runs &= runs - 1) {
            const BYTE* const run = p + std::countr_zero(runs);
            const std::size_t literals = static_cast<std::size_t>(run - next);
            const unsigned count = *run & 0x3Fu;
            const std::size_t room = static_cast<std::size_t>(lineEnd - o);
            if (literals + count >= room) {
                // The line ends in these literals or with this run.
                if (literals >= room) {
                    CopySpan(o, next, room);
                    from = next + room;
                    return bytesPerLine;
                }
                CopySpan(o, next, literals);
                o += literals;
                FillRun(o, count, run[1]);
                from = run + 2;
                return static_cast<INT>(o + count - out);
            }
            CopySpan(o, next, literals);
            o += literals;
            FillRun(o, count, run[1]);
            o += count;
            next = run + 2;
        }
        if (next < p + 64) {
            const std::size_t room = static_cast<std::size_t>(lineEnd - o);
            const std::size_t literals = std::min(static_cast<std::size_t>(p + 64 - next), room);
            CopySpan(o, next, literals);
            o += literals;
            next += literals;
        }
        p = next;
    }
    from = p;
    return static_cast<INT>(o - out);
}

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
    if (x < bytesPerLine && c.pos < blocksEnd)
        x = UsesAvx2() ? UnpackChunksAvx2(p, c.data + blocksEnd, c.data + c.end, sink.out, bytesPerLine, c.runBlocks)
                       : UnpackBlocks(p, c.data + blocksEnd, sink.out, bytesPerLine);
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
