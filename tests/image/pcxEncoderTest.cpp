// Written PCX files: the header, the packing, exact round trips, other programs reading them, failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "gfx/fxPixelFormat.h"
#include "image/fxPcxEncoder.h"
#include "tests/image/pcxBuilder.h"
#include "tests/support/readOnlyFolder.h"
#include "tests/support/testFiles.h"

using namespace fennic::test;

namespace {

// Mostly runs, with values of every kind (0xC0 and above included).
Bytes RandomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    std::uint8_t value = 0;
    for (auto& b : bytes) {
        if (random() % 4 == 0)
            value = static_cast<std::uint8_t>(random());
        b = value;
    }
    return bytes;
}

std::vector<FxPcxPaletteEntry> TestPalette()
{
    std::vector<FxPcxPaletteEntry> palette(256);
    for (int k = 0; k < 256; ++k) {
        palette[k].red = static_cast<BYTE>(k);
        palette[k].green = static_cast<BYTE>(k * 7);
        palette[k].blue = static_cast<BYTE>(255 - k);
    }
    return palette;
}

int Word(const Bytes& file, int offset) { return file[offset] | file[offset + 1] << 8; }

std::vector<std::string> Leftovers(const ScratchDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

class PcxEncoderTest : public testing::Test {
protected:
    void SetUp() override { FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F); }
    FxPcxEncoder encoder;
    FxPcxDecoder decoder;
    ScratchDir dir;
};

}  // namespace

TEST_F(PcxEncoderTest, HeaderFieldsAndEvenLines)
{
    const Bytes rgb = RandomBytes(37 * 5 * 3, 1);
    Bytes file;
    ASSERT_TRUE(encoder.PackRGB24(file, rgb.data(), 37, 5));
    EXPECT_EQ(file[0], 10);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[2], 1);
    EXPECT_EQ(file[3], 8);
    EXPECT_EQ(Word(file, 4), 0);
    EXPECT_EQ(Word(file, 6), 0);
    EXPECT_EQ(Word(file, 8), 36);
    EXPECT_EQ(Word(file, 10), 4);
    EXPECT_EQ(Word(file, 12), 72);
    EXPECT_EQ(Word(file, 14), 72);
    EXPECT_EQ(file[65], 3);
    EXPECT_EQ(Word(file, 66), 38);
    EXPECT_EQ(Word(file, 68), 1);

    const auto palette = TestPalette();
    const Bytes indices = RandomBytes(64 * 2, 2);
    ASSERT_TRUE(encoder.PackIndexed(file, indices.data(), 64, 2, palette.data()));
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(Word(file, 66), 64);
    ASSERT_GE(file.size(), 128u + 769u);
    EXPECT_EQ(file[file.size() - 769], 12);
    EXPECT_EQ(Bytes(file.end() - 3, file.end()), (Bytes{255, static_cast<std::uint8_t>(255 * 7), 0}));
}

TEST_F(PcxEncoderTest, PackingUsesRunsWithinEachLine)
{
    // 70 equal values need two runs (63 + 7); a lone 0xC5 needs a run of one; the pad byte is 0.
    Bytes indices(71, 9);
    indices[70] = 0xC5;
    Bytes file;
    ASSERT_TRUE(encoder.PackIndexed(file, indices.data(), 71, 1, TestPalette().data()));
    EXPECT_EQ(Bytes(file.begin() + 128, file.end() - 769), (Bytes{0xFF, 9, 0xC7, 9, 0xC1, 0xC5, 0}));
}

TEST_F(PcxEncoderTest, EveryKindDecodesBackExactly)
{
    const auto palette = TestPalette();
    for (INT width : {1, 2, 37, 64, 641}) {
        SCOPED_TRACE(width);
        const INT height = 7;
        const Bytes rgb = RandomBytes(static_cast<std::size_t>(width) * height * 3, width);
        ASSERT_TRUE(encoder.EncodeRGB24(dir.File("rgb.pcx").c_str(), rgb.data(), width, height)) << encoder.GetError();
        FxPage page;
        FillPage(page, width, height, 24, 0xEE);
        ASSERT_EQ(decoder.DecodeFile(&page, dir.File("rgb.pcx").c_str(), nullptr), 1);
        EXPECT_EQ(PageBytes(page), rgb);

        const Bytes indices = RandomBytes(static_cast<std::size_t>(width) * height, width + 100);
        ASSERT_TRUE(encoder.EncodeIndexed(dir.File("p.pcx").c_str(), indices.data(), width, height, palette.data()));
        FillPage(page, width, height, 8, 0xEE);
        FxPcxPaletteEntry back[256];
        ASSERT_EQ(decoder.DecodeFile(&page, dir.File("p.pcx").c_str(), back), 1);
        EXPECT_EQ(PageBytes(page), indices);
        for (int k = 0; k < 256; ++k)
            ASSERT_EQ(back[k].green, palette[k].green);

        // Pages of each depth, through EncodePage.
        for (int bits : {8, 16, 24}) {
            FxPage source;
            source.Create(width, height, bits);
            const Bytes pixels = RandomBytes(static_cast<std::size_t>(width) * height * (bits / 8), bits + width);
            std::copy(pixels.begin(), pixels.end(), source.Lock());
            source.Unlock();
            ASSERT_TRUE(encoder.EncodePage(&source, dir.File("page.pcx").c_str(), palette.data())) << encoder.GetError();
            FillPage(page, width, height, bits, 0xEE);
            ASSERT_EQ(decoder.DecodeFile(&page, dir.File("page.pcx").c_str(), nullptr), 1);
            EXPECT_EQ(PageBytes(page), pixels) << bits << " bits";  // 5-6-5 splits and joins back exactly
        }
    }
}

TEST_F(PcxEncoderTest, SixteenBitPagesAreWrittenInTheCurrentLayout)
{
    FxInitPixelFormat(16, 640, 0x7C00, 0x03E0, 0x001F);
    FxPage page;
    page.Create(2, 1, 16);
    const WORD pixels[2] = {static_cast<WORD>(FxRGBToPixel(255, 0, 0)), static_cast<WORD>(FxRGBToPixel(8, 16, 255))};
    std::memcpy(page.Lock(), pixels, 4);
    page.Unlock();
    ASSERT_TRUE(encoder.EncodePage(&page, dir.File("x.pcx").c_str()));
    FxPage rgb;
    FillPage(rgb, 2, 1, 24, 0);
    ASSERT_EQ(decoder.DecodeFile(&rgb, dir.File("x.pcx").c_str(), nullptr), 1);
    EXPECT_EQ(PageBytes(rgb), (Bytes{248, 0, 0, 8, 16, 248}));
}

TEST_F(PcxEncoderTest, FailuresSayWhyAndLeaveNoFile)
{
    const Bytes rgb(12, 1);
    const std::string missing = dir.File("no-such-folder/x.pcx");
    EXPECT_FALSE(encoder.EncodeRGB24(missing.c_str(), rgb.data(), 2, 2));
    EXPECT_NE(encoder.GetError().find("cannot write \"" + missing + "\""), std::string::npos) << encoder.GetError();
    EXPECT_NE(encoder.GetError().find("No such file"), std::string::npos) << encoder.GetError();

    // A folder in the way of the target: the write is refused and nothing is left behind.
    std::filesystem::create_directory(dir.File("taken.pcx"));
    std::filesystem::create_directory(dir.File("taken.pcx/inside"));
    EXPECT_FALSE(encoder.EncodeRGB24(dir.File("taken.pcx").c_str(), rgb.data(), 2, 2));
    EXPECT_FALSE(encoder.GetError().empty());
    std::vector<std::string> names = Leftovers(dir);
    EXPECT_EQ(names, std::vector<std::string>{"taken.pcx"});

    struct Case {
        const char* what;
        bool (*call)(FxPcxEncoder&, const std::string&);
        const char* says;
    };
    const Case cases[] = {
        {"zero width", [](FxPcxEncoder& e, const std::string& f) { Bytes b(3); return !!e.EncodeRGB24(f.c_str(), b.data(), 0, 1); }, "not 0 x 1"},
        {"too wide", [](FxPcxEncoder& e, const std::string& f) { Bytes b(3); return !!e.EncodeRGB24(f.c_str(), b.data(), 65535, 1); }, "not 65535 x 1"},
        {"too high", [](FxPcxEncoder& e, const std::string& f) { Bytes b(3); return !!e.EncodeRGB24(f.c_str(), b.data(), 1, 65537); }, "not 1 x 65537"},
        {"no pixels", [](FxPcxEncoder& e, const std::string& f) { return !!e.EncodeRGB24(f.c_str(), nullptr, 1, 1); }, "no pixels"},
        {"no palette", [](FxPcxEncoder& e, const std::string& f) { Bytes b(1); return !!e.EncodeIndexed(f.c_str(), b.data(), 1, 1, nullptr); }, "palette"},
        {"8-bit page without palette", [](FxPcxEncoder& e, const std::string& f) { FxPage p; p.Create(1, 1, 8); return !!e.EncodePage(&p, f.c_str()); }, "palette"},
        {"32-bit page", [](FxPcxEncoder& e, const std::string& f) { FxPage p; p.Create(1, 1, 32); return !!e.EncodePage(&p, f.c_str()); }, "32 bits"},
        {"freed page", [](FxPcxEncoder& e, const std::string& f) { FxPage p; p.Create(1, 1, 16); p.Free(); return !!e.EncodePage(&p, f.c_str()); }, "no pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call(encoder, dir.File("bad.pcx")));
        EXPECT_NE(encoder.GetError().find(c.says), std::string::npos) << encoder.GetError();
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.pcx")));
    }
    // A success clears the last error; the largest size is allowed.
    Bytes wide(65534 * 3, 200);
    EXPECT_TRUE(encoder.EncodeRGB24(dir.File("wide.pcx").c_str(), wide.data(), 65534, 1));
    EXPECT_EQ(encoder.GetError(), "");
}

TEST_F(PcxEncoderTest, ReplacingAFileSwapsItWhole)
{
    const Bytes first(4 * 4 * 3, 10);
    const Bytes second(4 * 4 * 3, 20);
    const std::string path = dir.File("x.pcx");
    ASSERT_TRUE(encoder.EncodeRGB24(path.c_str(), first.data(), 4, 4));
    ASSERT_TRUE(encoder.EncodeRGB24(path.c_str(), second.data(), 4, 4));
    FxPage page;
    FillPage(page, 4, 4, 24, 0);
    ASSERT_EQ(decoder.DecodeFile(&page, path.c_str(), nullptr), 1);
    EXPECT_EQ(PageBytes(page), second);
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{"x.pcx"});
}

// The replaced picture keeps its permissions; a folder that takes no new file is refused and the
// picture in it stays.
TEST_F(PcxEncoderTest, ReplacingKeepsPermissionsAndALockedFolderKeepsTheOldPicture)
{
    const Bytes first(2 * 2 * 3, 10);
    const Bytes second(2 * 2 * 3, 20);
    const std::string path = dir.File("x.pcx");
    ASSERT_TRUE(encoder.EncodeRGB24(path.c_str(), first.data(), 2, 2));
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    const Bytes before = ReadFileBytes(path);
    {
        ReadOnlyFolder locked(dir.Path().string());
        if (locked.Holds()) {
            EXPECT_FALSE(encoder.EncodeRGB24(path.c_str(), second.data(), 2, 2));
            EXPECT_NE(encoder.GetError().find("cannot write \"" + path + "\": Permission denied"), std::string::npos)
                << encoder.GetError();
        }
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{"x.pcx"});
    ASSERT_TRUE(encoder.EncodeRGB24(path.c_str(), second.data(), 2, 2));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    EXPECT_NE(ReadFileBytes(path), before);
}

// Other programs read what we write.
class PcxEncoderReaders : public PcxEncoderTest {
protected:
    void WriteBoth(INT width, INT height)
    {
        rgb = RandomBytes(static_cast<std::size_t>(width) * height * 3, 5);
        ASSERT_TRUE(encoder.EncodeRGB24(dir.File("rgb.pcx").c_str(), rgb.data(), width, height));
        const Bytes indices = RandomBytes(static_cast<std::size_t>(width) * height, 6);
        ASSERT_TRUE(encoder.EncodeIndexed(dir.File("p.pcx").c_str(), indices.data(), width, height, palette.data()));
        paletteRgb.clear();
        for (std::uint8_t k : indices)
            paletteRgb.insert(paletteRgb.end(), {palette[k].red, palette[k].green, palette[k].blue});
    }
    std::vector<FxPcxPaletteEntry> palette = TestPalette();
    Bytes rgb, paletteRgb;
};

TEST_F(PcxEncoderReaders, ImageMagickReadsSizeAndPixels)
{
    const std::string identify = FindProgram("/usr/bin/identify");
    const std::string convert = FindProgram("/usr/bin/convert");
    if (identify.empty() || convert.empty())
        GTEST_SKIP() << "ImageMagick (/usr/bin/identify, /usr/bin/convert) is not installed";
    WriteBoth(37, 9);
    for (const auto& [name, expected] : {std::pair{"rgb.pcx", &rgb}, std::pair{"p.pcx", &paletteRgb}}) {
        SCOPED_TRACE(name);
        std::string output;
        ASSERT_EQ(RunProgram({identify, "-format", "%m %w %h", dir.File(name)}, &output), 0);
        EXPECT_EQ(output, "PCX 37 9");
        std::string pixels;
        ASSERT_EQ(RunProgram({convert, dir.File(name), "-depth", "8", "RGB:-"}, &pixels), 0);
        EXPECT_EQ(Bytes(pixels.begin(), pixels.end()), *expected);
    }
}

TEST_F(PcxEncoderReaders, PillowReadsSizeAndPixels)
{
    const std::string python = FindProgram("/usr/bin/python3");
    std::string probe;
    if (python.empty() || RunProgram({python, "-c", "import PIL.PcxImagePlugin"}, &probe) != 0)
        GTEST_SKIP() << "Pillow for /usr/bin/python3 (Debian's python3-pil) is not installed";
    WriteBoth(37, 9);
    const char* script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.load()\n"
        "sys.stdout.write('%s %d %d %s\\n' % (im.format, im.size[0], im.size[1], im.mode))\nsys.stdout.flush()\n"
        "sys.stdout.buffer.write(im.convert('RGB').tobytes())\n";
    for (const auto& [name, mode, expected] :
         {std::tuple{"rgb.pcx", "RGB", &rgb}, std::tuple{"p.pcx", "P", &paletteRgb}}) {
        SCOPED_TRACE(name);
        std::string output;
        ASSERT_EQ(RunProgram({python, "-c", script, dir.File(name)}, &output), 0);
        const std::string head = std::string("PCX 37 9 ") + mode + "\n";
        ASSERT_EQ(output.substr(0, head.size()), head);
        EXPECT_EQ(Bytes(output.begin() + head.size(), output.end()), *expected);
    }
}
