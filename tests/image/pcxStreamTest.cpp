// The packed stream: runs, literals, lines that end early or late, truncation, and where values land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "gfx/fxPixelFormat.h"
#include "image/fxPcxKernels.h"
#include "platform/win32/debugOutput.h"
#include "tests/image/pcxBuilder.h"

using namespace fennic::test;

namespace {

constexpr std::uint8_t kFill = 0xEE;
constexpr WORD kUntouched = 0xEEEE;

class PcxStream : public testing::Test {
protected:
    void SetUp() override { FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F); }

    static WORD Colour(int index)
    {
        const auto c = PcxBuilder::DefaultColours()[index];
        return static_cast<WORD>(FxRGBToPixel(c[0], c[1], c[2]));
    }
    static WORD Rgb(int r, int g, int b) { return static_cast<WORD>(FxRGBToPixel(r, g, b)); }

    WORD At(int x, int y)
    {
        WORD pixel;
        std::memcpy(&pixel, page.Lock() + 2 * (static_cast<std::size_t>(y) * page.GetWidth() + x), 2);
        page.Unlock();
        return pixel;
    }
    std::vector<WORD> Row(int y, int from, int to)
    {
        std::vector<WORD> row;
        for (int x = from; x < to; ++x)
            row.push_back(At(x, y));
        return row;
    }

    DecodeResult Decode(const PcxBuilder& pcx, int width = 8, int height = 4, int bits = 16)
    {
        FillPage(page, width, height, bits, kFill);
        return DecodeBytes(decoder, page, pcx.Build());
    }

    FxPcxDecoder decoder;
    FxPage page;
};

PcxBuilder OnePlane(int bytesPerLine, int lines, Bytes packed)
{
    PcxBuilder pcx;
    pcx.bytesPerLine = bytesPerLine;
    pcx.ymax = lines - 1;
    pcx.packed = std::move(packed);
    return pcx;
}

PcxBuilder ThreePlanes(int bytesPerLine, int lines, Bytes packed)
{
    PcxBuilder pcx = OnePlane(bytesPerLine, lines, std::move(packed));
    pcx.planes = 3;
    return pcx;
}

// The page a file gives, value by value as the format says: one cursor, each value at its position, stored
// inside the page (and, for planes, inside the line); a line or plane the data cannot finish ends the
// picture, and of a one-plane file's data the palette tail and a marker before it are not part. A file of
// encoding 0 stores each line as its bytes-per-line values, without runs; only the palette tail is not data.
Bytes PlainDecode(const Bytes& file, int width, int height, int bits, std::uint8_t fill)
{
    const bool raw = file[2] == 0;
    const int bytes = bits / 8;
    Bytes page(static_cast<std::size_t>(width) * height * bytes, fill);
    const int planes = file[65];
    const int perLine = file[66] | file[67] << 8;
    const int lines = (file[10] | file[11] << 8) - (file[6] | file[7] << 8) + 1;
    const std::uint8_t* data = file.data() + 128;
    const std::uint8_t* palette = file.data() + file.size() - 768;
    std::size_t end = file.size() - 128;
    bool marker = false;
    if (planes == 1) {
        end -= 768;
        marker = !raw && end > 0 && data[end - 1] == 12;
        end -= marker ? 1 : 0;
    }
    std::size_t i = 0;
    const int rows = std::min(lines, height);
    for (int y = 0; y < rows; ++y) {
        // On the last line the marker may still be the value that closes it.
        const std::size_t available = end + (y == rows - 1 && marker ? 1 : 0);
        std::vector<std::vector<int>> values(planes, std::vector<int>(perLine + 63, -1));
        bool whole = true;
        for (int p = 0; p < planes && whole; ++p) {
            int x = 0;
            while (x < perLine && whole) {
                if (i >= available) {
                    whole = false;
                    break;
                }
                const std::uint8_t b = data[i];
                if (raw && i < end) {
                    values[p][x++] = data[i++];
                } else if (raw) {
                    whole = false;
                } else if ((b & 0xC0) != 0xC0) {
                    if (i == end && x != perLine - 1)
                        whole = false;
                    else
                        values[p][x++] = data[i++];
                } else if (i + 1 >= available || (i + 1 == end && x + (b & 0x3F) < perLine)) {
                    whole = false;
                } else {
                    for (int k = 0; k < (b & 0x3F); ++k)
                        values[p][x++] = data[i + 1];
                    i += 2;
                }
            }
        }
        std::uint8_t* row = page.data() + static_cast<std::size_t>(y) * width * bytes;
        for (int x = 0; x < width; ++x) {
            if (planes == 1 && x < perLine + 63 && values[0][x] >= 0) {
                const int k = values[0][x];
                if (bits == 8)
                    row[x] = static_cast<std::uint8_t>(k);
                if (bits == 16) {
                    const WORD pixel =
                        static_cast<WORD>(FxRGBToPixel(palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]));
                    std::memcpy(row + 2 * x, &pixel, 2);
                }
            }
            if (planes == 3 && x < perLine && values[0][x] >= 0 && values[1][x] >= 0 && values[2][x] >= 0) {
                if (bits == 16) {
                    const WORD pixel = static_cast<WORD>(FxRGBToPixel(values[0][x], values[1][x], values[2][x]));
                    std::memcpy(row + 2 * x, &pixel, 2);
                }
                if (bits == 24)
                    for (int c = 0; c < 3; ++c)
                        row[3 * x + c] = static_cast<std::uint8_t>(values[c][x]);
            }
        }
        if (!whole)
            break;
    }
    return page;
}

// A random file and page for the value-by-value tests: one in `threePlanesOneIn` has three planes, the
// data is up to `maxData` bytes made by `byte`, lines are below `maxLine` values and pages `maxWidth` wide.
struct RandomCase {
    Bytes file;
    int bits, width, height;
};

template <class MakeByte>
RandomCase MakeRandomCase(std::mt19937& random, int encoding, unsigned threePlanesOneIn, unsigned maxData,
                          MakeByte byte, unsigned maxLine = 40, unsigned maxWidth = 50)
{
    PcxBuilder pcx;
    pcx.encoding = encoding;
    pcx.planes = random() % threePlanesOneIn == 0 ? 3 : 1;
    pcx.bytesPerLine = static_cast<int>(random() % maxLine);
    pcx.ymin = static_cast<int>(random() % 3);
    pcx.ymax = static_cast<int>(random() % 12);
    pcx.marker = random() % 2;
    pcx.packed.resize(random() % maxData);
    for (auto& b : pcx.packed)
        b = byte();
    RandomCase c{pcx.Build(), 0, 0, 0};
    c.bits = 8 * (1 + static_cast<int>(random() % 3));
    c.width = 1 + static_cast<int>(random() % maxWidth);
    c.height = 1 + static_cast<int>(random() % 10);
    return c;
}

}  // namespace

TEST_F(PcxStream, RunsAndLiteralsEmitWhatTheyShould)
{
    struct Case {
        const char* what;
        Bytes packed;
        std::vector<int> indices;  // the first row, as palette indices
    };
    const Case cases[] = {
        {"count-0 run eats its value", {0xC0, 0xAA, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"literal 191 is a value", {0xBF, 0x00, 0xBF, 0x05}, {191, 0, 191, 5}},
        {"run of one carries a high value", {0xC1, 0xC0, 0xC1, 0xFF, 0xC2, 0x3F}, {0xC0, 0xFF, 0x3F, 0x3F}},
        {"runs and literals mix", {0xC3, 9, 7}, {9, 9, 9, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Decode(OnePlane(4, 1, c.packed)).result, 1);
        std::vector<WORD> expected;
        for (int k : c.indices)
            expected.push_back(Colour(k));
        EXPECT_EQ(Row(0, 0, 4), expected);
        EXPECT_EQ(Row(0, 4, 8), std::vector<WORD>(4, kUntouched));
        EXPECT_EQ(Row(1, 0, 8), std::vector<WORD>(8, kUntouched));
    }
}

TEST_F(PcxStream, LongestRunFillsSixtyThreeColumnsAndTheNextLineStartsAfterIt)
{
    ASSERT_EQ(Decode(OnePlane(63, 2, {0xFF, 7, 0xFF, 8}), 70, 3).result, 1);
    EXPECT_EQ(Row(0, 0, 63), std::vector<WORD>(63, Colour(7)));
    EXPECT_EQ(Row(1, 0, 63), std::vector<WORD>(63, Colour(8)));
    EXPECT_EQ(Row(0, 63, 70), std::vector<WORD>(7, kUntouched));
    EXPECT_EQ(Row(2, 0, 70), std::vector<WORD>(70, kUntouched));
}

TEST_F(PcxStream, OnePlaneRunPastTheLineEndSpillsRightInTheSameRowOnly)
{
    // Line 0: value 1, then a run of six 9s of which three belong past the 4-byte line.
    ASSERT_EQ(Decode(OnePlane(4, 2, {1, 0xC6, 9, 2, 3, 4, 5})).result, 1);
    EXPECT_EQ(Row(0, 0, 8), (std::vector<WORD>{Colour(1), Colour(9), Colour(9), Colour(9), Colour(9), Colour(9),
                                                Colour(9), kUntouched}));
    EXPECT_EQ(Row(1, 0, 8), (std::vector<WORD>{Colour(2), Colour(3), Colour(4), Colour(5), kUntouched, kUntouched,
                                                kUntouched, kUntouched}));

    // The same run at the right page edge stores only what lies inside the page.
    ASSERT_EQ(Decode(OnePlane(4, 1, {1, 0xFF, 9}), 6, 2).result, 1);
    EXPECT_EQ(Row(0, 0, 6), (std::vector<WORD>{Colour(1), Colour(9), Colour(9), Colour(9), Colour(9), Colour(9)}));
    EXPECT_EQ(Row(1, 0, 6), std::vector<WORD>(6, kUntouched));
}

TEST_F(PcxStream, ThreePlaneRunPastTheLineEndIsDropped)
{
    // Red overruns by 3, green and blue are exact.
    ASSERT_EQ(Decode(ThreePlanes(2, 2, {0xC5, 200, 0xC2, 100, 0xC2, 50, 1, 2, 3, 4, 5, 6})).result, 1);
    EXPECT_EQ(Row(0, 0, 8), (std::vector<WORD>{Rgb(200, 100, 50), Rgb(200, 100, 50), kUntouched, kUntouched,
                                                kUntouched, kUntouched, kUntouched, kUntouched}));
    EXPECT_EQ(Row(1, 0, 3), (std::vector<WORD>{Rgb(1, 3, 5), Rgb(2, 4, 6), kUntouched}));
}

TEST_F(PcxStream, PictureWiderThanThePageKeepsEachLineToItsOwnBytes)
{
    // 800 values a line: 12 runs of 63 and one of 44, with a colour change at 630 so that the run over
    // column 640 (630..692) is cut at the edge.
    Bytes line;
    for (int k = 0; k < 10; ++k)
        line.insert(line.end(), {0xFF, static_cast<std::uint8_t>(k + 1)});
    line.insert(line.end(), {0xFF, 50, 0xFF, 51, 0xEC, 52});  // 630..692, 693..755, 756..799
    Bytes packed;
    for (int y = 0; y < 3; ++y)
        packed.insert(packed.end(), line.begin(), line.end());
    ASSERT_EQ(Decode(OnePlane(800, 3, packed), 640, 480).result, 1);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(At(0, y), Colour(1));
        EXPECT_EQ(At(629, y), Colour(10));
        EXPECT_EQ(At(630, y), Colour(50));
        EXPECT_EQ(At(639, y), Colour(50));
    }
    EXPECT_EQ(At(0, 3), kUntouched);

    // Three planes, 800 into 640: every plane line is skipped to its end.
    Bytes planes;
    for (int y = 0; y < 2; ++y)
        for (int p = 0; p < 3; ++p) {
            for (int k = 0; k < 12; ++k)
                planes.insert(planes.end(), {0xFF, static_cast<std::uint8_t>(10 * (p + 1) + y)});
            planes.insert(planes.end(), {0xEC, 99});
        }
    ASSERT_EQ(Decode(ThreePlanes(800, 2, planes), 640, 480).result, 1);
    EXPECT_EQ(At(0, 0), Rgb(10, 20, 30));
    EXPECT_EQ(At(639, 0), Rgb(10, 20, 30));
    EXPECT_EQ(At(639, 1), Rgb(11, 21, 31));
    EXPECT_EQ(At(0, 2), kUntouched);
}

TEST_F(PcxStream, OddWidthPaddingByteIsOneMoreColumn)
{
    PcxBuilder pcx = OnePlane(4, 1, {1, 2, 3, 0});
    pcx.xmax = 2;  // three pixels wide; the width never comes from the header
    ASSERT_EQ(Decode(pcx).result, 1);
    EXPECT_EQ(Row(0, 0, 5), (std::vector<WORD>{Colour(1), Colour(2), Colour(3), Colour(0), kUntouched}));
}

TEST_F(PcxStream, LinesStopAtThePageHeightAndShortPicturesLeaveRowsAlone)
{
    Bytes packed;
    for (int y = 0; y < 6; ++y)
        packed.insert(packed.end(), {0xC4, static_cast<std::uint8_t>(y + 1)});
    ASSERT_EQ(Decode(OnePlane(4, 6, packed), 4, 4).result, 1);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(At(3, y), Colour(y + 1));

    ASSERT_EQ(Decode(OnePlane(4, 2, {0xC4, 1, 0xC4, 2}), 4, 4).result, 1);
    EXPECT_EQ(At(0, 1), Colour(2));
    EXPECT_EQ(Row(2, 0, 4), std::vector<WORD>(4, kUntouched));

    // ymax below ymin: no line at all.
    PcxBuilder upsideDown = OnePlane(4, 1, {0xC4, 1});
    upsideDown.ymin = 5;
    upsideDown.ymax = 2;
    ASSERT_EQ(Decode(upsideDown, 4, 4).result, 1);
    EXPECT_EQ(PageBytes(page), Bytes(32, kFill));

    // ymin is subtracted: lines 10..11 are two lines.
    PcxBuilder offset = OnePlane(4, 1, {0xC4, 1, 0xC4, 2, 0xC4, 3});
    offset.ymin = 10;
    offset.ymax = 11;
    ASSERT_EQ(Decode(offset, 4, 4).result, 1);
    EXPECT_EQ(At(0, 1), Colour(2));
    EXPECT_EQ(At(0, 2), kUntouched);
}

TEST_F(PcxStream, TruncatedOnePlaneStreamDecodesWhatIsThereAndStops)
{
    // Two full-looking lines promised, a line and a half given; the marker and palette follow.
    ASSERT_EQ(Decode(OnePlane(4, 3, {1, 2, 3, 4, 5, 6})).result, 1);
    EXPECT_EQ(Row(0, 0, 4), (std::vector<WORD>{Colour(1), Colour(2), Colour(3), Colour(4)}));
    EXPECT_EQ(Row(1, 0, 4), (std::vector<WORD>{Colour(5), Colour(6), kUntouched, kUntouched}));
    EXPECT_EQ(Row(2, 0, 8), std::vector<WORD>(8, kUntouched));

    // A run header with its value missing emits nothing.
    PcxBuilder cut = OnePlane(4, 1, {1, 0xC3});
    cut.marker = false;
    ASSERT_EQ(Decode(cut).result, 1);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<WORD>{Colour(1), kUntouched, kUntouched}));

    // No marker, no data: only the palette after the header.
    PcxBuilder bare = OnePlane(4, 2, {});
    bare.marker = false;
    ASSERT_EQ(Decode(bare).result, 1);
    EXPECT_EQ(PageBytes(page), Bytes(64, kFill));
}

TEST_F(PcxStream, MarkerlessFileMayEndOnTheValueTwelve)
{
    PcxBuilder pcx = OnePlane(4, 2, {1, 2, 3, 4, 5, 6, 7, 12});
    pcx.marker = false;
    ASSERT_EQ(Decode(pcx).result, 1);
    EXPECT_EQ(Row(1, 0, 4), (std::vector<WORD>{Colour(5), Colour(6), Colour(7), Colour(12)}));

    PcxBuilder run = OnePlane(4, 1, {1, 0xC3, 12});
    run.marker = false;
    ASSERT_EQ(Decode(run).result, 1);
    EXPECT_EQ(Row(0, 0, 4), (std::vector<WORD>{Colour(1), Colour(12), Colour(12), Colour(12)}));

    // With the marker present and the stream short, the marker is not drawn. (One byte short reads the
    // same as a file without a marker whose last value is 12, and is taken as that.)
    ASSERT_EQ(Decode(OnePlane(4, 1, {1, 2})).result, 1);
    EXPECT_EQ(Row(0, 0, 4), (std::vector<WORD>{Colour(1), Colour(2), kUntouched, kUntouched}));
    ASSERT_EQ(Decode(OnePlane(4, 2, {0xC4, 1, 0xC2, 3})).result, 1);
    EXPECT_EQ(Row(1, 0, 4), (std::vector<WORD>{Colour(3), Colour(3), kUntouched, kUntouched}));
}

TEST_F(PcxStream, TruncatedThreePlaneStreamWritesOnlyColumnsEveryPlaneReached)
{
    struct Case {
        const char* what;
        Bytes packed;
        std::vector<WORD> row1;
    };
    const Case cases[] = {
        {"ends inside blue", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {Rgb(7, 9, 11), kUntouched, kUntouched}},
        {"ends inside red", {1, 2, 3, 4, 5, 6, 7}, {kUntouched, kUntouched, kUntouched}},
        {"ends after a run header", {1, 2, 3, 4, 5, 6, 0xC2, 7, 0xC2, 8, 0xC2}, {kUntouched, kUntouched, kUntouched}},
        {"ends on a line", {1, 2, 3, 4, 5, 6}, {kUntouched, kUntouched, kUntouched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Decode(ThreePlanes(2, 3, c.packed), 3, 3).result, 1);
        EXPECT_EQ(Row(0, 0, 3), (std::vector<WORD>{Rgb(1, 3, 5), Rgb(2, 4, 6), kUntouched}));
        EXPECT_EQ(Row(1, 0, 3), c.row1);
        EXPECT_EQ(Row(2, 0, 3), std::vector<WORD>(3, kUntouched));
    }
}

TEST_F(PcxStream, EightAndTwentyFourBitPagesTakeTheSameValues)
{
    FillPage(page, 5, 2, 8, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, OnePlane(3, 1, {0xC2, 0xD0, 0xC3, 4}).Build()).result, 1);
    // The run of 4 spills two values to the right of the 3-byte line.
    EXPECT_EQ(PageBytes(page), (Bytes{0xD0, 0xD0, 4, 4, 4, kFill, kFill, kFill, kFill, kFill}));

    FillPage(page, 3, 2, 24, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, ThreePlanes(2, 1, {1, 2, 0xC2, 3, 0xC1, 0xF0, 5}).Build()).result, 1);
    EXPECT_EQ(PageBytes(page), (Bytes{1, 3, 0xF0, 2, 3, 5, kFill, kFill, kFill, kFill, kFill, kFill, kFill, kFill,
                                      kFill, kFill, kFill, kFill}));
}

TEST_F(PcxStream, MemoryAndFileGiveTheSamePage)
{
    const PcxBuilder cases[] = {
        OnePlane(5, 3, {1, 0xC7, 2, 0xC0, 9, 3, 0xFF, 4}),
        ThreePlanes(3, 2, {0xC3, 1, 0xC3, 2, 0xC9, 3, 4, 5, 6, 7}),
    };
    for (const PcxBuilder& pcx : cases) {
        for (int bits : {8, 16, 24}) {
            FillPage(page, 7, 3, bits, kFill);
            ASSERT_EQ(DecodeBytes(decoder, page, pcx.Build()).result, 1);
            const Bytes fromFile = PageBytes(page);
            FillPage(page, 7, 3, bits, kFill);
            const Bytes file = pcx.Build();
            ASSERT_EQ(decoder.DecodeMemory(&page, file.data(), file.size(), nullptr), 1);
            EXPECT_EQ(PageBytes(page), fromFile) << "bits " << bits;
        }
    }
}

TEST_F(PcxStream, UnpackedLinesAreTakenValueForValue)
{
    // Encoding 0: run bytes are values like any other; lines follow each other with no marker rules.
    const Bytes values = {0xC5, 0x01, 0xFF, 12, 0xC0, 0x02, 0x03, 0xC1};
    PcxBuilder one = OnePlane(4, 2, values);
    one.encoding = 0;
    ASSERT_EQ(Decode(one).result, 1);
    EXPECT_EQ(Row(0, 0, 5), (std::vector<WORD>{Colour(0xC5), Colour(0x01), Colour(0xFF), Colour(12), kUntouched}));
    EXPECT_EQ(Row(1, 0, 5), (std::vector<WORD>{Colour(0xC0), Colour(0x02), Colour(0x03), Colour(0xC1), kUntouched}));
    one.marker = false;  // the last value is no marker even when it is 12
    one.packed.back() = 12;
    ASSERT_EQ(Decode(one).result, 1);
    EXPECT_EQ(At(3, 1), Colour(12));

    PcxBuilder three = ThreePlanes(2, 1, {0xC3, 0xFF, 0x10, 0x20, 0xD0, 0x40});
    three.encoding = 0;
    ASSERT_EQ(Decode(three).result, 1);
    EXPECT_EQ(Row(0, 0, 3), (std::vector<WORD>{Rgb(0xC3, 0x10, 0xD0), Rgb(0xFF, 0x20, 0x40), kUntouched}));

    // Data that ends inside a line: the columns every plane reached are written, then the picture ends.
    three.ymax = 1;
    three.packed.insert(three.packed.end(), {1, 2, 3, 4, 5});
    ASSERT_EQ(Decode(three).result, 1);
    EXPECT_EQ(Row(1, 0, 3), (std::vector<WORD>{Rgb(1, 3, 5), kUntouched, kUntouched}));

    // Packed files with any other encoding byte decode as before.
    for (int encoding : {1, 2, 0xFF}) {
        PcxBuilder packed = OnePlane(4, 1, {0xC4, 9});
        packed.encoding = encoding;
        ASSERT_EQ(Decode(packed).result, 1);
        EXPECT_EQ(Row(0, 0, 4), std::vector<WORD>(4, Colour(9))) << "encoding " << encoding;
    }
}

TEST_F(PcxStream, RandomUnpackedFilesDecodeValueForValueWithinTheirDataAndTheirPage)
{
    std::mt19937 random(2468);
    for (int round = 0; round < 1000; ++round) {
        const RandomCase c = MakeRandomCase(random, 0, 2, 300, [&random] { return static_cast<std::uint8_t>(random()); });
        FillPage(page, c.width, c.height, c.bits, kFill);
        fennic::trace::Capture quiet;
        ASSERT_EQ(decoder.DecodeMemory(&page, c.file.data(), c.file.size(), nullptr), 1);
        ASSERT_EQ(PageBytes(page), PlainDecode(c.file, c.width, c.height, c.bits, kFill)) << "round " << round;
    }
}

TEST_F(PcxStream, RandomLongLinesOfShortRunsAndLiteralsDecodeValueByValue)
{
    // Photo-like streams, literals and short runs in no pattern, over lines long enough for the unpacking
    // to take several bytes at a time.
    std::mt19937 random(97531);
    for (int round = 0; round < 300; ++round) {
        const RandomCase c = MakeRandomCase(
            random, 1, 3, 6000,
            [&random] {
                const unsigned kind = random() % 8;
                return static_cast<std::uint8_t>(kind < 4 ? random() % 0xC0 : kind < 7 ? 0xC0 | random() % 5 : random());
            },
            700, 660);
        FillPage(page, c.width, c.height, c.bits, kFill);
        fennic::trace::Capture quiet;
        ASSERT_EQ(decoder.DecodeMemory(&page, c.file.data(), c.file.size(), nullptr), 1);
        ASSERT_EQ(PageBytes(page), PlainDecode(c.file, c.width, c.height, c.bits, kFill)) << "round " << round;
    }
}

TEST_F(PcxStream, EveryKernelSetGivesThePlainPage)
{
    // Long lines of literals, short runs, runs of none and long runs, cut anywhere: the portable code and each
    // set of vector kernels this processor runs give the page the plain rules give.
    using fennic::pcx::Kernels;
    struct Restore {
        ~Restore() { fennic::pcx::UseKernels(fennic::pcx::BestKernels()); }
    } restore;
    std::mt19937 random(8642);
    // Mixed streams; and photo-like ones, where most run bytes are runs of one or two and many values are
    // 0xC0 or more, so that long stretches hold no other run, cut at any place of a chunk or a line.
    const std::function<std::uint8_t()> streams[] = {
        [&random] {
            const unsigned kind = random() % 16;
            return static_cast<std::uint8_t>(kind < 7    ? random() % 0xC0
                                              : kind < 11 ? 0xC0 | random() % 4
                                              : kind < 14 ? 0xC0 | random()
                                                          : random());
        },
        [&random] {
            const unsigned kind = random() % 64;
            return static_cast<std::uint8_t>(kind < 40   ? random() % 0xC0
                                              : kind < 52 ? 0xC1 + random() % 2
                                              : kind < 62 ? 0xC0 | random()
                                                          : random());
        },
    };
    for (int round = 0; round < 400; ++round) {
        const RandomCase c = MakeRandomCase(random, 1, 2, 8000, streams[round % 2], 700, 660);
        const Bytes plain = PlainDecode(c.file, c.width, c.height, c.bits, kFill);
        for (Kernels kernels : {Kernels::Portable, Kernels::Avx2, Kernels::Avx512Vbmi}) {
            if (kernels > fennic::pcx::BestKernels())
                break;
            fennic::pcx::UseKernels(kernels);
            FillPage(page, c.width, c.height, c.bits, kFill);
            fennic::trace::Capture quiet;
            ASSERT_EQ(decoder.DecodeMemory(&page, c.file.data(), c.file.size(), nullptr), 1);
            ASSERT_EQ(PageBytes(page), plain) << "round " << round << ", kernels " << static_cast<int>(kernels);
        }
    }
}

TEST_F(PcxStream, RandomStreamsDecodeValueByValueWithinTheirDataAndTheirPage)
{
    // Under the sanitizers an overread of the packed data or an overrun of the page stops the run; in debug
    // builds no assertion may fire on what is only bad input. Every page must be the one the plain rules give.
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        // Many runs, and many 12s, which near the palette may or may not be its marker.
        const RandomCase c = MakeRandomCase(random, 1, 4, 200, [&random] {
            return static_cast<std::uint8_t>(random() % 3 ? 0xC0 | random() : random() % 3 ? random() : 12);
        });
        const Bytes& file = c.file;
        const int bits = c.bits, width = c.width, height = c.height;

        FillPage(page, width, height, bits, kFill);
        fennic::trace::Capture quiet;
        ASSERT_EQ(decoder.DecodeMemory(&page, file.data(), file.size(), nullptr), 1);
        const Bytes fromMemory = PageBytes(page);
        ASSERT_EQ(fromMemory, PlainDecode(file, width, height, bits, kFill)) << "round " << round;
        if (round % 8 != 0)
            continue;  // the file path shares every step after the load
        FillPage(page, width, height, bits, kFill);
        ASSERT_EQ(DecodeBytes(decoder, page, file).result, 1);
        ASSERT_EQ(PageBytes(page), fromMemory) << "round " << round;
    }
}
