// Line reading for the PCX decoder (private to it): run-length unpacking and raw lines into line buffers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Where unpacked values go. A sink gets each literal at its position x, eight bytes at a time as literals
// at x to x + 7 (of which only those before the next run count; the others are stored over later), and
// each run as (x, count, value); positions may pass the line's end by up to 63.
struct LineSink {  // a line buffer of bytesPerLine + kLineSlack bytes
    BYTE* out;
    void Value(INT x, BYTE v) { out[x] = v; }
    void Values(INT x, const BYTE* v, INT count) { std::memcpy(out + x, v, static_cast<std::size_t>(count)); }
    void Eight(INT x, const BYTE* v) { std::memcpy(out + x, v, 8); }
    void Run(INT x, INT count, BYTE v)
    {
        // Thirty-two bytes whatever the count; only longer runs need more.
        std::memset(out + x, v, 32);
        if (count > 32)
            std::memset(out + x + 32, v, kLineSlack - 32);
    }
};

// Bit 7 of each byte of w whose two top bits are both set, that is of each run byte.
inline std::uint64_t RunBytes(std::uint64_t w) { return w & (w << 1) & 0x8080808080808080u; }

// Unpacks one line of one plane into the sink. A run may pass the line's end, and the line then ends with
// it. Returns the position reached: bytesPerLine or more for a whole line, less when the data ran out.
template <class Sink>
INT UnpackLine(Cursor& c, INT bytesPerLine, bool lastLine, Sink sink)
{
    INT x = 0;
    const BYTE* p = c.data + c.pos;
    // While nine bytes lie before the end, eight are looked at together: the literals up to the first run
    // byte among them are stored at once, then that run (whose value byte is at most the ninth). The
    // word's bytes are in file order only on a little-endian machine; elsewhere one byte at a time.
    const bool wide = std::endian::native == std::endian::little && c.end >= 9;
    const BYTE* const fast = wide ? c.data + c.end - 9 : c.data;
    while (wide && x < bytesPerLine && p <= fast) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        const std::uint64_t runs = RunBytes(w);
        sink.Eight(x, p);
        const INT literals = runs == 0 ? 8 : std::countr_zero(runs) >> 3;
        const INT room = bytesPerLine - x;
        if (literals >= room) {
            x += room;
            p += room;
            break;
        }
        x += literals;
        p += literals;
        if (runs != 0) {
            const INT count = *p & 0x3F;
            sink.Run(x, count, p[1]);
            x += count;
            p += 2;
        }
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
