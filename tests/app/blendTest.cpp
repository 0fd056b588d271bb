// The wipe's band blend against the three colour tables read one by one, for every layout, level and
// channel value, with stray bits outside the masks, and after the layout changes under it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/bandBlend.h"
#include "gfx/fxPixelFormat.h"
#include "platform/win32/debugOutput.h"

namespace {

struct LayoutCase {
    const char* name;
    DWORD masks[3];  // red, green, blue
    bool direct;     // blended with shifts rather than through the tables
};

const LayoutCase kLayouts[] = {
    {"Rgb565", {0xF800, 0x07E0, 0x001F}, true},
    {"Rgb555", {0x7C00, 0x03E0, 0x001F}, true},
    {"Rgb655", {0xFC00, 0x03E0, 0x001F}, true},
    {"Rgb4444", {0x0F00, 0x00F0, 0x000F}, true},
    {"Bgr555", {0x001F, 0x03E0, 0x7C00}, true},
    {"Bgr565", {0x001F, 0x07E0, 0xF800}, true},
    {"PastThePixel", {0x1F800, 0x07E0, 0x001F}, true},  // mask bits above the pixel are never used
    // Channels wider than 8 bits and masks with holes keep the tables.
    {"Wide10", {0xFFC0, 0x0038, 0x0007}, false},
    {"SplitRed", {0xA800, 0x07E0, 0x001F}, false},
};

void PrintTo(const LayoutCase& layout, std::ostream* out) { *out << layout.name; }

void Init(const LayoutCase& layout)
{
    fennic::trace::Capture quiet;
    FxInitPixelFormat(16, 640, layout.masks[0], layout.masks[1], layout.masks[2]);
}

// What the three tables give for one pixel pair, read entry by entry.
WORD FromTables(WORD p, WORD q, int level)
{
    const DWORD first = FxSplitTable[p];
    const DWORD second = FxSplitTable[q];
    WORD out = 0;
    const int joins[3] = {FX_JOIN_RED, FX_JOIN_GREEN, FX_JOIN_BLUE};
    const int bytes[3] = {2, 1, 0};
    for (int c = 0; c < 3; ++c) {
        const DWORD a = (first >> (8 * bytes[c])) & 0xFF;
        const DWORD b = (second >> (8 * bytes[c])) & 0xFF;
        out = static_cast<WORD>(out | FxJoinTable[joins[c]][FxBlendTable[level * 65536 + a * 256 + b]]);
    }
    return out;
}

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(value));
    return text;
}

// Blends the pairs in one call and holds every result to the tables; the first pair that differs fails.
void ExpectLikeTables(const std::vector<WORD>& firsts, const std::vector<WORD>& seconds, int level)
{
    std::vector<WORD> row = firsts;
    BlendBandRow(row.data(), seconds.data(), static_cast<INT>(row.size()), level);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const WORD want = FromTables(firsts[i], seconds[i], level);
        if (row[i] != want) {
            ADD_FAILURE() << "level " << level << ": " << Hex(firsts[i]) << " with " << Hex(seconds[i])
                          << " gives " << Hex(row[i]) << ", the tables " << Hex(want) << " (pair " << i << ")";
            return;
        }
    }
}

// Spreads the low bits of value over the set bits of mask, lowest first.
WORD Deposit(DWORD value, DWORD mask)
{
    DWORD out = 0;
    for (DWORD bit = 1; bit <= 0xFFFF; bit <<= 1) {
        if (mask & bit) {
            if (value & 1)
                out |= bit;
            value >>= 1;
        }
    }
    return static_cast<WORD>(out);
}

int BitsIn(DWORD mask)
{
    int bits = 0;
    for (DWORD bit = 1; bit <= 0xFFFF; bit <<= 1)
        bits += (mask & bit) ? 1 : 0;
    return bits;
}

class BandBlendTest : public testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override
    {
        m_saved = FxPixelLayout;
        Init(GetParam());
    }
    void TearDown() override
    {
        fennic::trace::Capture quiet;
        FxInitPixelFormat(16, m_saved.nPitch, m_saved.dwRMask, m_saved.dwGMask, m_saved.dwBMask);
    }

    FxPixelLayoutRecord m_saved;
    std::mt19937 m_random{20261224};
};

TEST_P(BandBlendTest, TakesTheDirectPathJustForRunsOfAtMostEightBits)
{
    EXPECT_EQ(BandBlendIsDirect() == TRUE, GetParam().direct);
}

// Every pair of values of each channel at every level, the other channels and the bits outside the
// masks random in both pixels. Channels wider than 8 bits take 256 values spread over their range.
TEST_P(BandBlendTest, EveryChannelValuePairAtEveryLevelMatchesTheTables)
{
    const LayoutCase& layout = GetParam();
    for (int c = 0; c < 3; ++c) {
        const DWORD mask = layout.masks[c] & 0xFFFF;
        const int bits = BitsIn(mask);
        const int counted = bits < 8 ? bits : 8;
        const DWORD values = 1u << counted;
        std::vector<WORD> firsts;
        std::vector<WORD> seconds;
        for (DWORD a = 0; a < values; ++a) {
            for (DWORD b = 0; b < values; ++b) {
                const DWORD low = (1u << (bits - counted)) - 1;
                const WORD others = static_cast<WORD>(~mask);
                firsts.push_back(static_cast<WORD>(Deposit(a << (bits - counted) | (m_random() & low), mask) |
                                                   (m_random() & others)));
                seconds.push_back(static_cast<WORD>(Deposit(b << (bits - counted) | (m_random() & low), mask) |
                                                    (m_random() & others)));
            }
        }
        for (int level = 0; level < FX_BLEND_LEVELS; ++level) {
            SCOPED_TRACE("channel " + std::to_string(c));
            ExpectLikeTables(firsts, seconds, level);
        }
    }
}

TEST_P(BandBlendTest, RandomPixelPairsWithStrayBitsMatchTheTables)
{
    std::vector<WORD> firsts(65536);
    std::vector<WORD> seconds(65536);
    for (int level = 0; level < FX_BLEND_LEVELS; ++level) {
        for (std::size_t i = 0; i < firsts.size(); ++i) {
            firsts[i] = static_cast<WORD>(m_random());
            seconds[i] = static_cast<WORD>(m_random());
        }
        // Every bit set in both, so that nothing outside the masks leaks through.
        firsts[0] = seconds[0] = 0xFFFF;
        firsts[1] = 0xFFFF;
        seconds[1] = 0;
        ExpectLikeTables(firsts, seconds, level);
    }
}

// Rows of any length from any start: the pixels in the row blend, the ones after it stay.
TEST_P(BandBlendTest, RowsOfAnyLengthAndStartBlendJustTheirPixels)
{
    const int counts[] = {0, 1, 7, 8, 9, 15, 17, 640, 643};
    const int starts[] = {0, 1, 3};
    for (int count : counts) {
        for (int start : starts) {
            std::vector<WORD> row(static_cast<std::size_t>(start + count + 4));
            std::vector<WORD> incoming(row.size());
            for (std::size_t i = 0; i < row.size(); ++i) {
                row[i] = static_cast<WORD>(m_random());
                incoming[i] = static_cast<WORD>(m_random());
            }
            const std::vector<WORD> before = row;
            BlendBandRow(row.data() + start, incoming.data() + start, count, 17);
            for (std::size_t i = 0; i < row.size(); ++i) {
                const bool inside = static_cast<int>(i) >= start && static_cast<int>(i) < start + count;
                const WORD want = inside ? FromTables(before[i], incoming[i], 17) : before[i];
                ASSERT_EQ(Hex(row[i]), Hex(want)) << "count " << count << ", start " << start << ", pixel " << i;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BandBlendTest, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The blend follows whichever layout the tables were built for last, never one seen before.
TEST(BandBlendLayoutChange, EachRebuildOfTheTablesIsFollowedAtOnce)
{
    const FxPixelLayoutRecord saved = FxPixelLayout;
    std::mt19937 random(7);
    std::vector<WORD> firsts(4096);
    std::vector<WORD> seconds(4096);
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        firsts[i] = static_cast<WORD>(random());
        seconds[i] = static_cast<WORD>(random());
    }
    // Into kLayouts: direct and table layouts in turn. Swapping red and blue blends alike, so no
    // layout follows its mirror.
    const int order[] = {0, 1, 7, 3, 8, 4, 2, 5, 1, 6};
    std::vector<WORD> previous;
    for (int index : order) {
        const LayoutCase& layout = kLayouts[index];
        SCOPED_TRACE(layout.name);
        Init(layout);
        EXPECT_EQ(BandBlendIsDirect() == TRUE, layout.direct);
        ExpectLikeTables(firsts, seconds, 23);
        // Each layout gives other pixels than the one before, so a stale path would show.
        std::vector<WORD> row = firsts;
        BlendBandRow(row.data(), seconds.data(), static_cast<INT>(row.size()), 23);
        EXPECT_NE(row, previous);
        previous = row;
    }
    fennic::trace::Capture quiet;
    FxInitPixelFormat(16, saved.nPitch, saved.dwRMask, saved.dwGMask, saved.dwBMask);
}

}  // namespace
