// Decoder entry points: accepted and rejected headers, short files, pages, palettes and GetInfo.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "gfx/fxPixelFormat.h"
#include "platform/win32/debugOutput.h"
#include "tests/image/pcxBuilder.h"
#include "tests/support/testFiles.h"

using namespace fennic::test;

namespace {

constexpr std::uint8_t kFill = 0xEE;
const std::string kReject =
    "Fennic> \xc3\xb3\xb8\xae\xc7\xd2 \xbc\xf6 \xbe\xf8\xb4\xc2 PCX Format \xc0\xd4\xb4\xcf\xb4\xd9.\n";
const std::string kInfoReject = "> \xc3\xb3\xb8\xae\xc7\xd2 \xbc\xf6 \xbe\xf8\xb4\xc2 PCX Format \xc0\xd4\xb4\xcf\xb4\xd9.\n";
const std::string kDither =
    "> Pcx-Decode(): \xb5\xf0\xb4\xf5\xb8\xb5\xc0\xbb \xc1\xf6\xbf\xf8\xc7\xcf\xc1\xf6\xb4\xc2 "
    "\xbe\xca\xbd\xc0\xb4\xcf\xb4\xd9.\n";

PcxBuilder Solid(int planes, std::uint8_t value, int bytesPerLine = 4, int lines = 2)
{
    PcxBuilder pcx;
    pcx.planes = planes;
    pcx.bytesPerLine = bytesPerLine;
    pcx.ymax = lines - 1;
    for (int i = 0; i < lines * (planes == 3 ? 3 : planes == 2 ? 2 : 1); ++i)
        pcx.packed.insert(pcx.packed.end(), {static_cast<std::uint8_t>(0xC0 | bytesPerLine), value});
    return pcx;
}

void FillPalette(FxPcxPaletteEntry* palette, std::uint8_t value)
{
    for (int k = 0; k < 256; ++k)
        palette[k].red = palette[k].green = palette[k].blue = palette[k].reserved = value;
}

// A page whose lock gives nothing, as a surface page with a lost surface does.
class LostPage : public FxPage {
public:
    BYTE* Lock() override
    {
        ++locks;
        return nullptr;
    }
    void Unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

class PcxDecoderTest : public testing::Test {
protected:
    void SetUp() override { FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F); }

    // GetInfo of a solid file with these header fields, from sizes and bits of -1; its trace goes to *trace.
    INT InfoOf(int planes, int bytesPerLine, int ymin, int ymax, SIZE& size, INT& bits, std::string* trace)
    {
        PcxBuilder pcx = Solid(planes, 3);
        pcx.bytesPerLine = bytesPerLine;
        pcx.ymin = ymin;
        pcx.ymax = ymax;
        WriteFileBytes(infoDir.File("info.pcx"), pcx.Build());
        size = {-1, -1};
        bits = -1;
        fennic::trace::Capture capture;
        const INT result = decoder.GetInfo(infoDir.File("info.pcx").c_str(), size, bits);
        *trace = capture.Text();
        return result;
    }

    FxPcxDecoder decoder;
    FxPage page;
    ScratchDir infoDir;
};

}  // namespace

TEST_F(PcxDecoderTest, WholeOnePlanePictureFillsEveryPixelWithItsPaletteColour)
{
    PcxBuilder pcx;
    pcx.bytesPerLine = 640;
    pcx.ymax = 479;
    Bytes line(640);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            line[x] = static_cast<std::uint8_t>((x / 7 + y * 3) & 0xFF);
        const Bytes packed = PackLine(line);
        pcx.packed.insert(pcx.packed.end(), packed.begin(), packed.end());
    }
    FillPage(page, 640, 480, 16, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, pcx.Build()).result, 1);
    const Bytes bytes = PageBytes(page);
    ASSERT_EQ(bytes.size(), 614400u);
    const auto colours = PcxBuilder::DefaultColours();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const auto& c = colours[(x / 7 + y * 3) & 0xFF];
            WORD pixel;
            std::memcpy(&pixel, &bytes[2 * (y * 640 + x)], 2);
            ASSERT_EQ(pixel, FxRGBToPixel(c[0], c[1], c[2])) << x << "," << y;
        }
}

// The lines the tests expect are code page 949 bytes; read back, they are these Korean words.
TEST(PcxDecoderTraces, LinesReadAsTheirKoreanText)
{
    EXPECT_EQ(fennic::trace::Cp949ToUtf8(kReject), "Fennic> 처리할 수 없는 PCX Format 입니다.\n");
    EXPECT_EQ(fennic::trace::Cp949ToUtf8(kInfoReject), "> 처리할 수 없는 PCX Format 입니다.\n");
    EXPECT_EQ(fennic::trace::Cp949ToUtf8(kDither), "> Pcx-Decode(): 디더링을 지원하지는 않습니다.\n");
}

TEST_F(PcxDecoderTest, UnsupportedHeadersAreRejectedWithTheTraceLine)
{
    struct Case {
        const char* what;
        int version, bits;
    };
    const Case cases[] = {
        {"version 4", 4, 8},   {"version 0x80", 0x80, 8}, {"version 0xFF", 0xFF, 8},
        {"1 bit per pixel", 5, 1}, {"bits 0x88", 5, 0x88},   {"24 bits", 5, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int planes : {1, 3}) {
            PcxBuilder pcx = Solid(planes, 3);
            pcx.version = c.version;
            pcx.bitsPerPlane = c.bits;
            FillPage(page, 4, 2, 16, kFill);
            const DecodeResult outcome = DecodeBytes(decoder, page, pcx.Build());
            EXPECT_EQ(outcome.result, 0);
            EXPECT_EQ(outcome.trace, kReject);
            EXPECT_EQ(PageBytes(page), Bytes(16, kFill));

            ScratchDir dir;
            WriteFileBytes(dir.File("x.pcx"), pcx.Build());
            fennic::trace::Capture capture;
            SIZE size = {-1, -1};
            INT bits = -1;
            EXPECT_EQ(decoder.GetInfo(dir.File("x.pcx").c_str(), size, bits), 0);
            EXPECT_EQ(capture.Text(), kInfoReject);
            EXPECT_EQ(bits, -1);
        }
    }
    // Later versions are fine.
    PcxBuilder later = Solid(1, 3);
    later.version = 0x7F;
    FillPage(page, 4, 2, 16, kFill);
    EXPECT_EQ(DecodeBytes(decoder, page, later.Build()).result, 1);
}

TEST_F(PcxDecoderTest, FilesTooShortForTheirHeaderOrPaletteAreRejected)
{
    const Bytes good = Solid(1, 3).Build();
    const Bytes three = Solid(3, 3).Build();
    const Bytes cases[] = {
        {},
        Bytes(good.begin(), good.begin() + 1),
        Bytes(good.begin(), good.begin() + 127),
        Bytes(three.begin(), three.begin() + 127),
        Bytes(good.begin(), good.begin() + 128 + 767),  // palette would reach into the header
    };
    for (const Bytes& file : cases) {
        SCOPED_TRACE(file.size());
        FillPage(page, 4, 2, 16, kFill);
        const DecodeResult outcome = DecodeBytes(decoder, page, file);
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(outcome.trace, kReject);
        EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
        EXPECT_EQ(decoder.DecodeMemory(&page, file.data(), file.size(), nullptr), 0);
        EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
    }
    // Exactly a header and a palette: loaded, no pixels.
    PcxBuilder bare = Solid(1, 3);
    bare.packed.clear();
    bare.marker = false;
    FxPcxPaletteEntry palette[256];
    FillPage(page, 4, 2, 8, kFill);
    EXPECT_EQ(DecodeBytes(decoder, page, bare.Build(), palette).result, 1);
    EXPECT_EQ(palette[255].red, 255);
    EXPECT_EQ(PageBytes(page), Bytes(8, kFill));
    // A bare three-plane header has no data and decodes nothing.
    const Bytes header(three.begin(), three.begin() + 128);
    FillPage(page, 4, 2, 16, kFill);
    EXPECT_EQ(DecodeBytes(decoder, page, header).result, 1);
    EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
}

TEST_F(PcxDecoderTest, MissingFileOrFolderIsZeroWithoutATrace)
{
    ScratchDir dir;
    FillPage(page, 4, 2, 16, kFill);
    for (const std::string& path : {dir.File("absent.pcx"), dir.Path().string()}) {
        fennic::trace::Capture capture;
        EXPECT_EQ(decoder.DecodeFile(&page, path.c_str(), nullptr), 0);
        SIZE size;
        INT bits;
        EXPECT_EQ(decoder.GetInfo(path.c_str(), size, bits), 0);
        EXPECT_EQ(capture.Text(), "");
    }
    EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
}

TEST_F(PcxDecoderTest, PageWithoutPixelsIsNotWrittenAndIsStillUnlocked)
{
    LostPage lost;
    lost.Create(4, 2, 16);
    ScratchDir dir;
    WriteFileBytes(dir.File("x.pcx"), Solid(1, 3).Build());
    FxPcxPaletteEntry palette[256];
    palette[5].red = 77;
    EXPECT_EQ(decoder.DecodeFile(&lost, dir.File("x.pcx").c_str(), palette), 0);
    EXPECT_EQ(lost.locks, 1);
    EXPECT_EQ(lost.unlocks, 1);
    EXPECT_EQ(palette[5].red, 77);

    FxPage freed;
    freed.Create(4, 2, 16);
    freed.Free();
    EXPECT_EQ(decoder.DecodeFile(&freed, dir.File("x.pcx").c_str(), nullptr), 0);

    // A rejected file never locks.
    Bytes bad = Solid(1, 3).Build();
    bad[1] = 4;
    WriteFileBytes(dir.File("bad.pcx"), bad);
    fennic::trace::Capture capture;
    EXPECT_EQ(decoder.DecodeFile(&lost, dir.File("bad.pcx").c_str(), nullptr), 0);
    EXPECT_EQ(lost.locks, 1);
}

TEST_F(PcxDecoderTest, OtherPlaneCountsLoadButConvertNothing)
{
    for (int planes : {2, 4, 0}) {
        SCOPED_TRACE(planes);
        FxPcxDecoder fresh;
        FillPage(page, 4, 2, 16, kFill);
        const DecodeResult outcome = DecodeBytes(fresh, page, Solid(planes, 3).Build());
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.trace, "");
        EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
    }
    // Also after a decoder has seen a three-plane or a one-plane file.
    for (int before : {3, 1}) {
        FillPage(page, 4, 2, 16, kFill);
        ASSERT_EQ(DecodeBytes(decoder, page, Solid(before, 3).Build()).result, 1);
        FillPage(page, 4, 2, 16, kFill);
        EXPECT_EQ(DecodeBytes(decoder, page, Solid(2, 3).Build()).result, 1);
        EXPECT_EQ(PageBytes(page), Bytes(16, kFill));
    }
}

TEST_F(PcxDecoderTest, DepthPairsWithoutAConverterLeaveThePage)
{
    struct Case {
        int planes, bits;
        std::string trace;
    };
    const Case cases[] = {{3, 8, kDither}, {1, 24, ""}, {1, 32, ""}, {3, 32, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.planes << " planes into " << c.bits);
        FillPage(page, 4, 2, c.bits, kFill);
        const DecodeResult outcome = DecodeBytes(decoder, page, Solid(c.planes, 3).Build());
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.trace, c.trace);
        EXPECT_EQ(PageBytes(page), Bytes(8 * (c.bits / 8), kFill));
    }
}

TEST_F(PcxDecoderTest, PaletteGoesOutOnlyForEightBitPages)
{
    PcxBuilder pcx = Solid(1, 3);
    pcx.colours[0] = {1, 2, 3};
    pcx.colours[255] = {250, 251, 252};

    FxPcxPaletteEntry palette[256];
    FillPalette(palette, 0xAB);
    FillPage(page, 4, 2, 8, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, pcx.Build(), palette).result, 1);
    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(palette),
                      reinterpret_cast<const std::uint8_t*>(palette) + sizeof palette);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{1, 2, 3, 0}));
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{250, 251, 252, 0}));
    const auto colours = pcx.colours;
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(palette[k].red, colours[k][0]);
        EXPECT_EQ(palette[k].green, colours[k][1]);
        EXPECT_EQ(palette[k].blue, colours[k][2]);
        EXPECT_EQ(palette[k].reserved, 0);
    }
    EXPECT_EQ(PageBytes(page), Bytes(8, 3));

    FillPalette(palette, 0xAB);
    FillPage(page, 4, 2, 16, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, pcx.Build(), palette).result, 1);
    EXPECT_EQ(palette[0].red, 0xAB);
    EXPECT_EQ(palette[255].reserved, 0xAB);

    // A three-plane file keeps the palette of the one-plane file before it.
    FillPage(page, 4, 2, 8, kFill);
    fennic::trace::Capture capture;
    ASSERT_EQ(DecodeBytes(decoder, page, Solid(3, 9).Build(), palette).result, 1);
    EXPECT_EQ(palette[255].red, 250);
    EXPECT_EQ(palette[0].reserved, 0);
}

TEST_F(PcxDecoderTest, GetInfoReadsTheHeaderOnly)
{
    struct Case {
        int planes, bytesPerLine, ymin, ymax;
        INT width, height, bits;
    };
    const Case cases[] = {
        {1, 38, 0, 22, 38, 23, 8},
        {3, 646, 0, 486, 646, 487, 24},
        {3, 10, 4, 4, 10, 1, 24},
        {2, 8, 0, 1, 8, 2, -1},  // bits untouched
    };
    for (const Case& c : cases) {
        SIZE size;
        INT bits;
        std::string trace;
        ASSERT_EQ(InfoOf(c.planes, c.bytesPerLine, c.ymin, c.ymax, size, bits, &trace), 1);
        EXPECT_EQ(trace, "");
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, c.height);
        EXPECT_EQ(bits, c.bits);
    }
    // Only the header counts: a bare header is enough, a short one is refused.
    ScratchDir dir;
    const Bytes full = Solid(1, 3).Build();
    WriteFileBytes(dir.File("bare.pcx"), Bytes(full.begin(), full.begin() + 128));
    fennic::trace::Capture capture;
    SIZE size = {};
    INT bits = 0;
    EXPECT_EQ(decoder.GetInfo(dir.File("bare.pcx").c_str(), size, bits), 1);
    EXPECT_EQ(size.cx, 4);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(capture.Text(), "");
    WriteFileBytes(dir.File("short.pcx"), Bytes(full.begin(), full.begin() + 127));
    EXPECT_EQ(decoder.GetInfo(dir.File("short.pcx").c_str(), size, bits), 0);
    EXPECT_EQ(capture.Text(), kInfoReject);
}

TEST_F(PcxDecoderTest, GetInfoRefusesSizesNoPictureHas)
{
    // No columns, or a last line above the first (which would tell a height of -6 or -65534).
    struct Case {
        int bytesPerLine, ymin, ymax;
    };
    const Case cases[] = {{4, 9, 2}, {4, 1, 0}, {4, 65535, 1}, {0, 0, 5}, {0, 3, 2}};
    for (const Case& c : cases) {
        SIZE size;
        INT bits;
        std::string trace;
        EXPECT_EQ(InfoOf(1, c.bytesPerLine, c.ymin, c.ymax, size, bits, &trace), 0)
            << c.bytesPerLine << " bytes per line, lines " << c.ymin << " to " << c.ymax;
        EXPECT_EQ(trace, kInfoReject);
        EXPECT_EQ(size.cx, -1);
        EXPECT_EQ(size.cy, -1);
        EXPECT_EQ(bits, -1);
    }
    // Such a file still loads and decodes no line, as before.
    FillPage(page, 4, 2, 16, kFill);
    PcxBuilder upsideDown = Solid(1, 3);
    upsideDown.ymin = 9;
    upsideDown.ymax = 2;
    EXPECT_EQ(DecodeBytes(decoder, page, upsideDown.Build()).result, 1);
    EXPECT_EQ(PageBytes(page), Bytes(4 * 2 * 2, kFill));
}

TEST_F(PcxDecoderTest, DecoderCanBeUsedForSeveralFilesInTurn)
{
    FillPage(page, 4, 2, 16, kFill);
    ASSERT_EQ(DecodeBytes(decoder, page, Solid(3, 40).Build()).result, 1);
    EXPECT_EQ(FxRGBToPixel(40, 40, 40), [&] {
        WORD p;
        std::memcpy(&p, page.Lock(), 2);
        return static_cast<DWORD>(p);
    }());
    ASSERT_EQ(DecodeBytes(decoder, page, Solid(1, 7).Build()).result, 1);
    const auto c = PcxBuilder::DefaultColours()[7];
    WORD p;
    std::memcpy(&p, page.Lock() + 14, 2);
    EXPECT_EQ(p, FxRGBToPixel(c[0], c[1], c[2]));
}

// Each way a file fails to be drawn whole leaves a short code and a phrase, as DecodeFile and CheckFile
// both see it; a file drawn whole leaves none, also after one that was not.
TEST_F(PcxDecoderTest, EachFailureLeavesItsReason)
{
    auto with = [](int planes, const std::function<void(PcxBuilder&)>& change) {
        PcxBuilder pcx = Solid(planes, 3);
        change(pcx);
        return pcx.Build();
    };
    Bytes threeCut = Solid(3, 3).Build();
    threeCut.resize(128 + 2 * 3 + 3);  // line 1 whole, line 2 has only red and half of green
    Bytes oneCut = Solid(1, 3, 4, 3).Build();
    oneCut.erase(oneCut.begin() + 128 + 4, oneCut.begin() + 128 + 6);  // the third line's run is gone
    struct Case {
        const char* what;
        Bytes file;
        int pageBits;
        std::string code, reason;
        int decoded;  // DecodeFile's result
    };
    const Case cases[] = {
        {"whole", Solid(1, 3).Build(), 16, "", "", 1},
        {"short header", Bytes(60, 10), 16, "short-header",
         "it is 60 bytes long, shorter than a PCX header (128 bytes)", 0},
        {"version 4", with(1, [](PcxBuilder& p) { p.version = 4; }), 16, "version",
         "PCX version 4 (version 5 or later is needed)", 0},
        {"1 bit", with(1, [](PcxBuilder& p) { p.bitsPerPlane = 1; }), 16, "bits", "1 bits per plane (8 are needed)", 0},
        {"no palette", with(1, [](PcxBuilder& p) { p.palette = false; }), 16, "no-palette",
         "it is too short to hold its 256-colour palette", 0},
        {"two planes", Solid(2, 3).Build(), 16, "planes",
         "2 planes (1 plane with a palette, or 3 planes of red, green and blue, are needed)", 1},
        {"no columns", with(1, [](PcxBuilder& p) { p.bytesPerLine = 0; }), 16, "no-columns",
         "its lines are 0 bytes long", 1},
        {"no lines", with(1, [](PcxBuilder& p) { p.ymin = 5; p.ymax = 0; }), 16, "no-lines",
         "it has no lines (its last line number is below its first)", 1},
        {"three planes cut", threeCut, 16, "cut-short", "its picture data ends in line 2 of 2", 1},
        {"one plane cut", oneCut, 16, "cut-short", "its picture data ends in line 3 of 3", 1},
        {"three planes on 8 bits", Solid(3, 3).Build(), 8, "no-converter",
         "three colour planes cannot be drawn into a page of 8 bits per pixel", 1},
        {"one plane on 24 bits", Solid(1, 3).Build(), 24, "no-converter",
         "one plane of palette colours cannot be drawn into a page of 24 bits per pixel", 1},
    };
    ScratchDir dir;
    const std::string path = dir.File("x.pcx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillPage(page, 4, 3, c.pageBits, kFill);
        EXPECT_EQ(DecodeBytes(decoder, page, c.file).result, c.decoded);
        EXPECT_EQ(decoder.GetReasonCode(), c.code);
        EXPECT_EQ(decoder.GetReason(), c.reason);
        // CheckFile reads for a 16-bit page; the depth cases draw there.
        if (c.code == "no-converter")
            continue;
        WriteFileBytes(path, c.file);
        fennic::trace::Capture quiet;
        EXPECT_EQ(decoder.CheckFile(path.c_str(), 480), c.code.empty() ? 1 : 0);
        EXPECT_EQ(decoder.GetReasonCode(), c.code);
        EXPECT_EQ(decoder.GetReason(), c.reason);
        EXPECT_EQ(quiet.Text(), "");
    }
    // A page shorter than the picture is not cut short: the lines below it are never wanted.
    WriteFileBytes(path, oneCut);
    EXPECT_EQ(decoder.CheckFile(path.c_str(), 2), 1);
    EXPECT_EQ(decoder.GetReasonCode(), std::string());
    EXPECT_EQ(decoder.CheckFile(dir.File("absent.pcx").c_str(), 480), 0);
    EXPECT_EQ(decoder.GetReasonCode(), std::string("open"));
}
