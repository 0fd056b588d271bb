// Helpers for the stream buffer's tests: files of known samples, what the mix makes of them, and sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/fxDSStreamBuffer.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {

// Sample bytes of frames whose values all differ (within a channel) and stay well inside the range.
inline std::vector<std::uint8_t> DistinctSamples(const WAVEFORMATEX& format, std::size_t frames, int seed = 1)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t f = 0; f < frames; ++f) {
        for (int c = 0; c < format.nChannels; ++c) {
            const std::size_t i = f * format.nChannels + c;
            if (format.wBitsPerSample == 8) {
                bytes.push_back(static_cast<std::uint8_t>(1 + (i * 7 + seed * 13) % 254));
            } else {
                const auto value = static_cast<std::int16_t>(static_cast<int>((i * 37 + seed * 101) % 20000) - 10000);
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            }
        }
    }
    return bytes;
}

// What the mix at full volume makes of the bytes: 16-bit stereo pairs, mono heard on both sides.
inline std::vector<std::int16_t> MixOf(const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int16_t> mix;
    const std::size_t frames = bytes.size() / format.nBlockAlign;
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t side[2];
        for (int c = 0; c < format.nChannels; ++c) {
            const std::size_t at = f * format.nBlockAlign + c * (format.wBitsPerSample / 8);
            side[c] = format.wBitsPerSample == 8 ? static_cast<std::int16_t>((bytes[at] - 128) * 256)
                                                 : static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
        }
        mix.push_back(side[0]);
        mix.push_back(format.nChannels == 2 ? side[1] : side[0]);
    }
    return mix;
}

// Blocks of 10 ms (441 frames) unless said otherwise: a buffer of 160 ms.
inline void SmallBlocks(FxDSStreamBuffer& stream, const WAVEFORMATEX& format, DWORD frames = 441)
{
    stream.m_wi.dwNotifyStep = frames * format.nBlockAlign;
    stream.m_wi.dwBufferSize = FXDSSTREAM_BLOCKS * stream.m_wi.dwNotifyStep;
}

// The first frame (or -1) where the mix, from its frame from on, differs from the expected frames;
// only what the mix holds is compared.
inline long FirstDifference(const std::vector<std::int16_t>& mix, const std::vector<std::int16_t>& expected,
                            std::size_t from = 0)
{
    for (std::size_t i = 0; i < expected.size() && 2 * from + i < mix.size(); ++i) {
        if (mix[2 * from + i] != expected[i])
            return static_cast<long>(i / 2);
    }
    return -1;
}

}  // namespace fennic::test
