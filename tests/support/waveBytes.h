// Builds RIFF files byte by byte for the WAVE and mmio tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fennic::test {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline std::uint32_t Get32(const Bytes& in, std::size_t at)
{
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<std::uint32_t>(in[at + 3]) << 24);
}

inline void PutId(Bytes& out, const std::string& id) { out.insert(out.end(), id.begin(), id.begin() + 4); }

// One chunk: id, size (the payload's unless given), payload and the pad byte of an odd size.
inline Bytes Chunk(const std::string& id, const Bytes& payload, std::int64_t claimedSize = -1, bool pad = true)
{
    Bytes out;
    PutId(out, id);
    Put32(out, claimedSize < 0 ? static_cast<std::uint32_t>(payload.size()) : static_cast<std::uint32_t>(claimedSize));
    out.insert(out.end(), payload.begin(), payload.end());
    if (pad && (payload.size() & 1))
        out.push_back(0);
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// "RIFF", size, form type and the body.
inline Bytes Riff(const Bytes& body, const std::string& form = "WAVE", std::int64_t claimedSize = -1)
{
    Bytes out;
    PutId(out, "RIFF");
    Put32(out, claimedSize < 0 ? static_cast<std::uint32_t>(body.size() + 4) : static_cast<std::uint32_t>(claimedSize));
    PutId(out, form);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The 16 bytes every format starts with.
inline Bytes FormatHead(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                        std::uint16_t blockAlign = 0)
{
    if (blockAlign == 0)
        blockAlign = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    Bytes out;
    Put16(out, tag);
    Put16(out, channels);
    Put32(out, rate);
    Put32(out, rate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, bits);
    return out;
}

inline Bytes FormatEx(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::uint16_t blockAlign, const Bytes& extra)
{
    Bytes out = FormatHead(tag, channels, rate, bits, blockAlign);
    Put16(out, static_cast<std::uint32_t>(extra.size()));
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

inline Bytes Ramp(std::size_t count, std::uint8_t start = 0)
{
    Bytes out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(start + i * 7);
    return out;
}

// A plain PCM file: "fmt " then "data".
inline Bytes PcmFile(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& samples)
{
    return Riff(Join({Chunk("fmt ", FormatHead(1, channels, rate, bits)), Chunk("data", samples)}));
}

}  // namespace fennic::test
