// Error diffusion onto the levels of a 16-bit display layout.
#include "common/levelDither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lumivane::tools {

namespace {

// The level values of one channel, and for each 8-bit value its nearest one.
struct LevelTable {
    std::array<std::uint8_t, 256> nearest{};
    int bits = 0;
};

const LevelTable& Levels(int bits)
{
    static const std::array<LevelTable, 9> tables = [] {
        std::array<LevelTable, 9> all{};
        for (int b = 1; b <= 8; ++b) {
            LevelTable& table = all[static_cast<std::size_t>(b)];
            table.bits = b;
            const int top = (1 << b) - 1;
            for (int v = 0; v < 256; ++v) {
                int best = 0;
                for (int level = 0; level <= top; ++level) {
                    if (std::abs(LevelValue(level, b) - v) < std::abs(LevelValue(best, b) - v))
                        best = level;
                }
                table.nearest[static_cast<std::size_t>(v)] = LevelValue(best, b);
            }
        }
        return all;
    }();
    return tables[static_cast<std::size_t>(std::clamp(bits, 1, 8))];
}

}  // namespace

std::uint8_t LevelValue(int level, int bits)
{
    if (bits >= 8)
        return static_cast<std::uint8_t>(level);
    // Repeat the level's bits downwards until all eight are filled.
    int value = 0;
    for (int shift = 8 - bits; shift > -bits; shift -= bits)
        value |= shift >= 0 ? level << shift : level >> -shift;
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t NearestLevelValue(std::uint8_t value, int bits) { return Levels(bits).nearest[value]; }

void DitherToLevels(const std::uint16_t* rgb, int width, int height, std::uint8_t* out, std::size_t outStride,
                    ChannelBits bits)
{
    if (width <= 0 || height <= 0)
        return;
    const LevelTable* tables[3] = {&Levels(bits.red), &Levels(bits.green), &Levels(bits.blue)};
    // Errors carried to this row and the next, in 8-bit units, with one spare pixel on each side.
    const std::size_t span = (static_cast<std::size_t>(width) + 2) * 3;
    std::vector<float> current(span, 0.0f), next(span, 0.0f);
    for (int y = 0; y < height; ++y) {
        const bool leftToRight = (y % 2) == 0;
        const int step = leftToRight ? 1 : -1;
        std::fill(next.begin(), next.end(), 0.0f);
        const std::uint16_t* row = rgb + static_cast<std::size_t>(y) * width * 3;
        std::uint8_t* outRow = out + static_cast<std::size_t>(y) * outStride;
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            for (int c = 0; c < 3; ++c) {
                const std::size_t at = static_cast<std::size_t>(x + 1) * 3 + c;
                const float wanted = row[x * 3 + c] / 257.0f + current[at];
                const int rounded = std::clamp(static_cast<int>(std::lround(wanted)), 0, 255);
                const std::uint8_t shown = tables[c]->nearest[static_cast<std::size_t>(rounded)];
                outRow[x * 3 + c] = shown;
                // What cannot be shown at all (beyond the end levels) is not carried on.
                const float error = std::clamp(wanted, 0.0f, 255.0f) - shown;
                const std::size_t ahead = static_cast<std::size_t>(x + 1 + step) * 3 + c;
                const std::size_t behind = static_cast<std::size_t>(x + 1 - step) * 3 + c;
                current[ahead] += error * (7.0f / 16);
                next[behind] += error * (3.0f / 16);
                next[at] += error * (5.0f / 16);
                next[ahead] += error * (1.0f / 16);
            }
        }
        std::swap(current, next);
    }
}

void RoundTo8Bits(const std::uint16_t* rgb, int width, int height, std::uint8_t* out, std::size_t outStride)
{
    for (int y = 0; y < height; ++y) {
        const std::uint16_t* row = rgb + static_cast<std::size_t>(y) * width * 3;
        std::uint8_t* outRow = out + static_cast<std::size_t>(y) * outStride;
        for (int i = 0; i < width * 3; ++i)
            outRow[i] = static_cast<std::uint8_t>((row[i] * 2 + 257) / 514);
    }
}

}  // namespace lumivane::tools
