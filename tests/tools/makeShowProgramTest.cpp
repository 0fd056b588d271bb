// lumivane-make-show as people run it: from a folder of photos and a song to a show the show runs, an
// existing show kept unless --force, and bad input refused with a clear message and nothing half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/app/childProcess.h"
#include "tests/support/lockHolder.h"
#include "tests/support/smallDisk.h"
#include "tests/support/testFiles.h"
#include "tests/tools/toolRun.h"

#include <stb_image.h>

namespace {

namespace fs = std::filesystem;
using fennic::test::ReadFileBytes;
using fennic::test::RunTool;
using fennic::test::ScratchDir;

bool Shell(const std::string& command) { return fennic::test::RunProgram({"/bin/sh", "-c", command}) == 0; }

std::string Q(const std::string& text) { return fennic::test::ShellQuote(text); }

// A solid picture made by ImageMagick.
void Solid(const std::string& path, const char* size, const char* colour)
{
    ASSERT_TRUE(Shell("/usr/bin/convert -size " + std::string(size) + " xc:" + colour + " " + Q(path)));
}

std::string PictureName(int place)
{
    char name[16];
    std::snprintf(name, sizeof name, "s%02d.pcx", place);
    return name;
}

// A show picture decoded by the library's own decoder as RGB bytes; empty when it does not decode.
std::vector<std::uint8_t> Decode(const std::string& path)
{
    FxPage page;
    FxPcxDecoder decoder;
    SIZE size{};
    INT bits = 0;
    if (!decoder.GetInfo(path.c_str(), size, bits) || size.cx != 640 || size.cy != 480 || bits != 24 ||
        !page.Create(640, 480, 24) || decoder.DecodeFile(&page, path.c_str(), nullptr) != 1)
        return {};
    const BYTE* pixels = page.Lock();
    std::vector<std::uint8_t> rgb(pixels, pixels + 640 * 480 * 3);
    page.Unlock();
    return rgb;
}

std::vector<std::uint8_t> Pixel(const std::vector<std::uint8_t>& rgb, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

std::vector<std::string> Files(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// bgm.wav, s00.pcx up, and show.ini when `formatFile`.
std::vector<std::string> ShowFiles(int pictures, bool formatFile = false)
{
    std::vector<std::string> names = {"bgm.wav"};
    if (formatFile)
        names.push_back("show.ini");
    for (int place = 0; place < pictures; ++place)
        names.push_back(PictureName(place));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MakeShowProgram, FromAFolderOfPhotosAndASongToARunningShow)
{
    ScratchDir scratch;
    const fs::path photos = scratch.Path() / "photos";
    fs::create_directory(photos);
    // Natural name order: img1, img2, img10; files that are no pictures by name are left out.
    Solid((photos / "img10.gif").string(), "300x200", "blue");
    Solid((photos / "img2.png").string(), "800x600", "lime");
    Solid((photos / "img1.jpg").string(), "1920x1080", "red");
    fennic::test::WriteFileBytes((photos / "notes.txt").string(), {'h', 'i', '\n'});
    ASSERT_TRUE(Shell("sox -n -r 48000 -c 2 -b 24 " + Q(scratch.File("song.flac")) + " synth 4 sine 330 gain -3"));

    const fs::path show = scratch.Path() / "show";
    auto made = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, photos.string(), "--music", scratch.File("song.flac"), "--out",
                         show.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Off a terminal nothing but the summary is printed: no progress line.
    EXPECT_EQ(made.output.find('\r'), std::string::npos);
    EXPECT_EQ(made.output, "lumivane-make-show: wrote s00.pcx to s02.pcx from 3 pictures, show.ini (4.35 s a picture) "
                           "and bgm.wav (0:04 of FLAC, 24 bit, 48000 Hz, 2 channels) into " +
                               show.string() + "\n");
    EXPECT_EQ(Files(show), ShowFiles(3, true));
    const std::vector<std::uint8_t> ini = ReadFileBytes((show / "show.ini").string());
    EXPECT_NE(std::string(ini.begin(), ini.end()).find("\npictures = 3\nsteps-per-picture = 87\n"), std::string::npos);

    // In order; the 1920 x 1080 photo between bars of 60 rows.
    const std::vector<std::uint8_t> colours[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE(PictureName(place));
        const std::vector<std::uint8_t> rgb = Decode((show / PictureName(place)).string());
        ASSERT_FALSE(rgb.empty());
        EXPECT_EQ(Pixel(rgb, 320, 240), colours[place % 3]);
        if (place % 3 == 0) {
            EXPECT_EQ(Pixel(rgb, 320, 59), (std::vector<std::uint8_t>{0, 0, 0}));
            EXPECT_EQ(Pixel(rgb, 320, 60), colours[0]);
            EXPECT_EQ(Pixel(rgb, 320, 419), colours[0]);
            EXPECT_EQ(Pixel(rgb, 320, 420), (std::vector<std::uint8_t>{0, 0, 0}));
        }
    }
    UINT size = 0;
    DWORD unused = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad((show / "bgm.wav").string().c_str(), &size, &unused, &format, &data), 0);
    EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format->nChannels, 2);
    EXPECT_EQ(format->nSamplesPerSec, 44100u);
    EXPECT_EQ(format->wBitsPerSample, 16);
    EXPECT_EQ(size, 4u * 44100 * 4);
    GlobalFree(data);
    GlobalFree(format);

#ifdef LUMIVANE_PROGRAM
    if (fennic::test::kUnderThreadSanitizer)
        GTEST_SKIP() << "the show's whole run is too slow under the thread sanitizer";
    // The show runs it: after the black cycle, s00.pcx is wiped in and held to step 173.
    const fs::path capture = scratch.Path() / "capture";
    auto run = RunTool({LUMIVANE_PROGRAM, "--headless", "--steps", "174", "--capture", capture.string(),
                        show.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
    const std::vector<std::uint8_t> picture = Decode((show / "s00.pcx").string());
    std::vector<std::uint8_t> expected(picture.size());
    for (std::size_t i = 0; i < 640 * 480; ++i) {
        const DWORD rgb = FxSplitTable[FxRGBToPixel(picture[i * 3], picture[i * 3 + 1], picture[i * 3 + 2])];
        expected[i * 3] = static_cast<std::uint8_t>(rgb >> 16);
        expected[i * 3 + 1] = static_cast<std::uint8_t>(rgb >> 8);
        expected[i * 3 + 2] = static_cast<std::uint8_t>(rgb);
    }
    int width = 0, height = 0, channels = 0;
    std::uint8_t* shown = stbi_load((capture / "frame-00173.png").string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(width * height, 640 * 480);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), shown)) << "frame 173 is not s00.pcx";
    stbi_image_free(shown);
#endif
}

TEST(MakeShowProgram, AnExistingShowStaysUnlessForcedAndThenOnlyItsFilesAreReplaced)
{
    ScratchDir scratch;
    Solid(scratch.File("a.png"), "64x48", "red");
    Solid(scratch.File("b.png"), "64x48", "lime");
    const fs::path show = scratch.Path() / "show";
    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--classic", scratch.File("a.png"), "--out", show.string()}).exitCode,
              0);
    EXPECT_EQ(Files(show), ShowFiles(21)) << "one picture repeated into the 21 places, no show.ini";
    fennic::test::WriteFileBytes((show / "notes.txt").string(), {'m', 'i', 'n', 'e'});
    const std::vector<std::uint8_t> before = ReadFileBytes((show / "s05.pcx").string());

    auto refused = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("b.png"), "--out", show.string()});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("already holds a show (bgm.wav, s00.pcx, s01.pcx, s02.pcx and 18 more); --force "
                                  "replaces its files"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(ReadFileBytes((show / "s05.pcx").string()), before);

    // --classic --no-repeat with two pictures: the earlier show's s02.pcx to s20.pcx go, so the show holds b.png.
    auto forced = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--force", "--classic", "--no-repeat", scratch.File("b.png"),
                           scratch.File("a.png"), "--out", show.string()});
    ASSERT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_NE(forced.output.find("removed s02.pcx, s03.pcx, s04.pcx, s05.pcx and 15 more of the earlier show"),
              std::string::npos)
        << forced.output;
    std::vector<std::string> expected = ShowFiles(2);
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(show), expected);
    EXPECT_EQ(Pixel(Decode((show / "s00.pcx").string()), 320, 240), (std::vector<std::uint8_t>{0, 255, 0}));
    EXPECT_EQ(ReadFileBytes((show / "notes.txt").string()), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));

    // A show of 101 pictures is named s000.pcx up: every name of the earlier show goes. A classic show
    // made over it takes away its show.ini and its three-digit names.
    std::vector<std::string> many = {LUMIVANE_MAKE_SHOW_PROGRAM, "--force", "--out", show.string()};
    for (int i = 0; i < 101; ++i)
        many.push_back(scratch.File(i % 2 ? "a.png" : "b.png"));
    ASSERT_EQ(RunTool(many).exitCode, 0);
    std::vector<std::string> hundred = {"bgm.wav", "notes.txt", "show.ini"};
    for (int i = 0; i < 101; ++i) {
        char name[24];  // room for any int, as the compiler checks
        std::snprintf(name, sizeof name, "s%03d.pcx", i);
        hundred.push_back(name);
    }
    std::sort(hundred.begin(), hundred.end());
    EXPECT_EQ(Files(show), hundred);
    auto classic = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--force", "--classic", scratch.File("a.png"), "--out",
                            show.string()});
    ASSERT_EQ(classic.exitCode, 0) << classic.output;
    EXPECT_NE(classic.output.find("removed s000.pcx, s001.pcx, s002.pcx, s003.pcx and 98 more of the earlier show"),
              std::string::npos)
        << classic.output;
    expected = ShowFiles(21);
    expected.push_back("notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(show), expected);
}

TEST(MakeShowProgram, OnATerminalAProgressLineCountsThePictures)
{
    ScratchDir scratch;
    Solid(scratch.File("a.png"), "64x48", "red");
    Solid(scratch.File("b.png"), "64x48", "lime");
    fennic::test::WriteFileBytes(scratch.File("c.jpg"), {'n', 'o'});
    // script(1) runs the tool with a terminal as its stdout and stderr.
    std::string output;
    const std::string command = fennic::test::ShellQuote(LUMIVANE_MAKE_SHOW_PROGRAM) + " " + Q(scratch.File("a.png")) +
                                " " + Q(scratch.File("b.png")) + " " + Q(scratch.File("c.jpg")) + " --out " +
                                Q(scratch.File("show"));
    ASSERT_EQ(fennic::test::RunProgram({"script", "-qec", command, "/dev/null"}, &output), 0) << output;
    EXPECT_NE(output.find("\rlumivane-make-show: pictures: 3 of 3 steps (100%), 1 skipped, "), std::string::npos)
        << output;
}

// Every picture given makes the show, up to --max-pictures; --classic keeps the first 21 (and repeats
// fewer into its 21 places); the silence without --music lasts a picture's cycle for each.
TEST(MakeShowProgram, TheShowTakesEveryPictureUnlessToldOtherwise)
{
    ScratchDir scratch;
    const fs::path photos = scratch.Path() / "photos";
    fs::create_directory(photos);
    for (int i = 1; i <= 23; ++i)
        Solid((photos / ("p" + std::to_string(i) + ".png")).string(), "32x24",
              i == 21 ? "yellow" : (i == 22 ? "red" : "grey50"));
    const struct {
        const char* name;
        std::vector<std::string> options;
        int pictures;
        const char* formatFile;  // nullptr: none
        const char* says;
    } cases[] = {
        {"all", {}, 23, "pictures = 23\nsteps-per-picture = 87\n",
         "wrote s00.pcx to s22.pcx from 23 pictures, show.ini (4.35 s a picture) and bgm.wav (1:40 of silence)"},
        {"paced", {"--seconds-per-picture", "2.5"}, 23, "pictures = 23\nsteps-per-picture = 50\n",
         "wrote s00.pcx to s22.pcx from 23 pictures, show.ini (2.5 s a picture) and bgm.wav (0:58 of silence)"},
        {"slow", {"--seconds-per-picture", "27"}, 23, "pictures = 23\nsteps-per-picture = 540\n",
         "bgm.wav is 10:00 of silence (the longest silence written; the show stays silent after it)"},
        {"at most 22", {"--max-pictures", "22"}, 22, "pictures = 22\n",
         "23 pictures given; --max-pictures is 22, so the first 22 are used (1 left out)"},
        {"classic", {"--classic"}, 21, nullptr,
         "23 pictures given; the classic show has 21 places, so the first 21 are used (2 left out)"},
        {"21 at the classic pace", {"--max-pictures", "21"}, 21, nullptr,
         "wrote s00.pcx to s20.pcx from 21 pictures and bgm.wav (1:31 of silence)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path show = scratch.Path() / c.name;
        std::vector<std::string> command = {LUMIVANE_MAKE_SHOW_PROGRAM, photos.string(), "--out", show.string()};
        command.insert(command.end(), c.options.begin(), c.options.end());
        auto run = RunTool(command);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(Files(show), ShowFiles(c.pictures, c.formatFile != nullptr));
        if (c.formatFile) {
            const std::vector<std::uint8_t> ini = ReadFileBytes((show / "show.ini").string());
            EXPECT_NE(std::string(ini.begin(), ini.end()).find(c.formatFile), std::string::npos);
        }
        EXPECT_EQ(Pixel(Decode((show / "s20.pcx").string()), 320, 240), (std::vector<std::uint8_t>{255, 255, 0}));
        if (c.pictures > 21) {
            EXPECT_EQ(Pixel(Decode((show / "s21.pcx").string()), 320, 240), (std::vector<std::uint8_t>{255, 0, 0}));
        }
    }
}

TEST(MakeShowProgram, BarsAndFillFollowTheOptions)
{
    ScratchDir scratch;
    Solid(scratch.File("wide.png"), "400x100", "white");
    const fs::path bars = scratch.Path() / "bars", fill = scratch.Path() / "fill";
    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--background", "#336699", "--no-dither", scratch.File("wide.png"),
                       "--out", bars.string()})
                  .exitCode,
              0);
    const std::vector<std::uint8_t> barred = Decode((bars / "s00.pcx").string());
    EXPECT_EQ(Pixel(barred, 0, 0), (std::vector<std::uint8_t>{0x33, 0x66, 0x99}));
    EXPECT_EQ(Pixel(barred, 639, 399), (std::vector<std::uint8_t>{0x33, 0x66, 0x99}));
    EXPECT_EQ(Pixel(barred, 0, 160), (std::vector<std::uint8_t>{255, 255, 255}));
    EXPECT_EQ(Pixel(barred, 639, 319), (std::vector<std::uint8_t>{255, 255, 255}));
    // Dithered, the bars take the display level nearest to the colour.
    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--force", "--background", "#336699", scratch.File("wide.png"),
                       "--out", bars.string()})
                  .exitCode,
              0);
    EXPECT_EQ(Pixel(Decode((bars / "s00.pcx").string()), 0, 0), (std::vector<std::uint8_t>{0x31, 0x65, 0x9C}));

    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--fill", scratch.File("wide.png"), "--out", fill.string()})
                  .exitCode,
              0);
    const std::vector<std::uint8_t> filled = Decode((fill / "s00.pcx").string());
    EXPECT_EQ(std::count(filled.begin(), filled.end(), 255), static_cast<long>(filled.size()));
}

struct BadRun {
    const char* what;
    std::vector<std::string> arguments;  // PICS stands for the scratch folder
    int exitCode;
    std::string message;
};

TEST(MakeShowProgram, BadInputGetsAClearMessageAndLeavesNothingHalfWritten)
{
    ScratchDir scratch;
    const std::string pics = scratch.Path().string();
    Solid(scratch.File("good.png"), "64x48", "red");
    // Beyond ImageMagick's size limits; Pillow makes it.
    ASSERT_TRUE(Shell("/usr/bin/python3 -c \"from PIL import Image; Image.new('RGB', (100000, 1), 'red').save('" +
                      scratch.File("line.png") + "')\""));
    fennic::test::WriteFileBytes(scratch.File("text.jpg"), {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    fennic::test::WriteFileBytes(scratch.File("empty.ppm"), {'P', '6', ' ', '0', ' ', '0', ' ', '2', '5', '5', '\n'});
    fennic::test::WriteFileBytes(scratch.File("song.mp3"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    fennic::test::WriteFileBytes(scratch.File("a-file"), {'x'});
    ASSERT_TRUE(Shell("mkfifo " + Q(scratch.File("pipe.png"))));

    const BadRun runs[] = {
        {"a missing picture", {pics + "/missing.png"}, 1,
         "skipped '" + pics + "/missing.png': it cannot be opened (No such file or directory)"},
        {"a text file named .jpg", {pics + "/text.jpg"}, 1,
         "skipped '" + pics + "/text.jpg': not a picture (PNG, JPEG, WebP, TIFF, GIF, BMP, SVG, TGA, PNM, PCX, "
         "QOI, PSD, JPEG 2000, JPEG XL, OpenEXR, SGI, Sun raster or DDS)"},
        {"a picture of 0 x 0", {pics + "/empty.ppm"}, 1, "the picture has no pixels (0 x 0)"},
        {"a picture of 100000 x 1", {pics + "/line.png"}, 1,
         "at 100000 x 1 pixels it would be thinner than a pixel once fitted into 640 x 480"},
        {"a FIFO named as a picture", {pics + "/pipe.png"}, 1, "it is not a regular file"},
        {"nothing readable at all", {pics + "/text.jpg", pics + "/missing.png"}, 1, "no picture could be read"},
        {"music that is not audio", {pics + "/good.png", "--music", pics + "/song.mp3"}, 1,
         "the music '" + pics + "/song.mp3' cannot be used: it is no sound file that FFmpeg reads"},
    };
    for (const BadRun& bad : runs) {
        SCOPED_TRACE(bad.what);
        const fs::path out = scratch.Path() / "out";
        std::vector<std::string> argv = {LUMIVANE_MAKE_SHOW_PROGRAM};
        argv.insert(argv.end(), bad.arguments.begin(), bad.arguments.end());
        argv.insert(argv.end(), {"--out", out.string()});
        auto run = RunTool(argv);
        EXPECT_EQ(run.exitCode, bad.exitCode) << run.output;
        EXPECT_NE(run.output.find(bad.message), std::string::npos) << run.output;
        // The folder it made is taken away again; one that was there stays as it was.
        EXPECT_FALSE(fs::exists(out));
        fs::create_directory(out);
        run = RunTool(argv);
        EXPECT_EQ(run.exitCode, bad.exitCode) << run.output;
        EXPECT_TRUE(Files(out).empty());
        fs::remove_all(out);
    }

    // An unreadable picture among good ones is named and skipped; the run goes on.
    const fs::path out = scratch.Path() / "mixed";
    auto mixed = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, pics + "/text.jpg", pics + "/good.png", pics + "/pipe.png",
                          "--out", out.string()});
    EXPECT_EQ(mixed.exitCode, 0) << mixed.output;
    EXPECT_NE(mixed.output.find("skipped '" + pics + "/text.jpg'"), std::string::npos) << mixed.output;
    EXPECT_NE(mixed.output.find("skipped '" + pics + "/pipe.png'"), std::string::npos) << mixed.output;
    EXPECT_EQ(Files(out), ShowFiles(1, true));
    // Its silence, begun for three pictures while they were converted, is that of the one show it holds.
    const fs::path alone = scratch.Path() / "alone";
    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, pics + "/good.png", "--out", alone.string()}).exitCode, 0);
    EXPECT_NE(mixed.output.find("bgm.wav (0:04 of silence)"), std::string::npos) << mixed.output;
    EXPECT_EQ(fs::file_size(out / "bgm.wav"), fs::file_size(alone / "bgm.wav"));
}

TEST(MakeShowProgram, AnOutputFolderThatCannotTakeTheShowIsRefused)
{
    ScratchDir scratch;
    Solid(scratch.File("good.png"), "64x48", "red");
    fennic::test::WriteFileBytes(scratch.File("a-file"), {'x'});
    auto file = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("good.png"), "--out", scratch.File("a-file")});
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_EQ(file.output, "lumivane-make-show: '" + scratch.File("a-file") + "' is not a folder\n");
    EXPECT_EQ(ReadFileBytes(scratch.File("a-file")), (std::vector<std::uint8_t>{'x'}));
    // /proc/self is a folder that takes no new files, whoever runs the test.
    auto locked = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("good.png"), "--out", "/proc/self"});
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_NE(locked.output.find("the folder '/proc/self' cannot be written"), std::string::npos) << locked.output;
}

// One writer per folder: while another run holds the folder, a run is refused at once and writes
// nothing, whether the folder holds a show or not; once the other is gone, even killed, it goes ahead.
TEST(MakeShowProgram, AFolderAnotherRunWritesIsRefusedAtOnce)
{
    ScratchDir scratch;
    Solid(scratch.File("a.png"), "64x48", "red");
    const fs::path show = scratch.Path() / "show";
    fs::create_directory(show);
    for (bool force : {false, true}) {
        fennic::test::LockHolder other(fennic::test::FolderOf(show.string()));
        ASSERT_TRUE(other.Holding());
        const std::vector<std::string> before = Files(show);
        std::vector<std::string> argv = {LUMIVANE_MAKE_SHOW_PROGRAM, "--classic", scratch.File("a.png"), "--out",
                                         show.string()};
        if (force)
            argv.push_back("--force");
        auto refused = RunTool(argv);
        EXPECT_EQ(refused.exitCode, 1) << refused.output;
        EXPECT_EQ(refused.output, "lumivane-make-show: the folder \"" + show.string() +
                                      "\" is being written by another run (process " + std::to_string(other.Pid()) +
                                      "); wait until it ends, or choose another folder\n");
        EXPECT_EQ(Files(show), before);
        other.Kill();
        auto after = RunTool(argv);
        ASSERT_EQ(after.exitCode, 0) << after.output;
        EXPECT_EQ(Files(show), ShowFiles(21)) << "the lock file left by the killed run is taken over and removed";
    }
}

// Two real runs into one folder at once. The first is stopped while it holds the folder (its lock file
// names it), so that the second surely finds it there: the second is refused at once and changes
// nothing; the first, let go on, writes its show whole.
TEST(MakeShowProgram, TwoRunsIntoOneFolderAtOnceLeaveTheFirstShowWhole)
{
    ScratchDir scratch;
    ASSERT_TRUE(Shell("/usr/bin/convert -size 2000x1500 -depth 16 gradient:red-blue PNG48:" + Q(scratch.File("a.png"))));
    Solid(scratch.File("b.png"), "64x48", "blue");
    const fs::path show = scratch.Path() / "show";
    fs::create_directory(show);
    const std::string lockFile = (show / ".lumivane.lock").string();
    fennic::test::Child first({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("a.png"), scratch.File("a.png"),
                               scratch.File("a.png"), "--classic", "--jobs", "1", "--out", show.string()},
                              {});
    ASSERT_TRUE(first.Started());
    const auto named = [&] {
        const std::vector<std::uint8_t> text = fs::exists(lockFile) ? ReadFileBytes(lockFile) : std::vector<std::uint8_t>{};
        return std::string(text.begin(), text.end()) == std::to_string(first.Pid()) + "\n";
    };
    for (int wait = 0; wait < 60000 && !named(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    first.Signal(SIGSTOP);
    ASSERT_TRUE(named()) << "the first run holds the folder";
    const std::vector<std::string> before = Files(show);
    auto second = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("b.png"), "--force", "--out", show.string()});
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_EQ(second.output, "lumivane-make-show: the folder \"" + show.string() +
                                 "\" is being written by another run (process " + std::to_string(first.Pid()) +
                                 "); wait until it ends, or choose another folder\n");
    EXPECT_EQ(Files(show), before);
    first.Signal(SIGCONT);
    EXPECT_EQ(first.WaitFor(std::chrono::seconds(300)), 0);
    EXPECT_EQ(Files(show), ShowFiles(21));
    const std::vector<std::uint8_t> rgb = Decode((show / "s00.pcx").string());
    ASSERT_FALSE(rgb.empty());
    EXPECT_NE(Pixel(rgb, 320, 240), (std::vector<std::uint8_t>{0, 0, 255})) << "the first run's picture";
}

// A disk that fills up: nothing of the new show takes a name. The folders the run made go with it; an
// old show stays byte for byte; one line says what failed.
TEST(MakeShowProgram, OnAFullDiskTheShowIsWrittenWholeOrNotAtAll)
{
    // Room for one show (21 small pictures and 91 s of silence, 16 MB), not for a second one beside it.
    fennic::test::SmallDisk disk("24m");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot();
    ScratchDir scratch;
    Solid(scratch.File("a.png"), "64x48", "red");
    Solid(scratch.File("b.png"), "64x48", "blue");
    const fs::path old = disk.Path() / "old";
    ASSERT_EQ(RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, "--classic", scratch.File("a.png"), "--out", old.string()}).exitCode,
              0);
    std::vector<std::vector<std::uint8_t>> oldBytes;
    for (const std::string& name : ShowFiles(21))
        oldBytes.push_back(ReadFileBytes((old / name).string()));

    struct Case {
        fs::path out;
        std::vector<std::string> more;
        std::vector<std::string> left;  // what the disk holds afterwards
    } cases[] = {
        {old, {"--force"}, {"old"}},
        {disk.Path() / "new", {}, {"old"}},
        {disk.Path() / "made/deeper", {}, {"old"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {LUMIVANE_MAKE_SHOW_PROGRAM, "--classic", scratch.File("b.png"), "--out",
                                         c.out.string()};
        argv.insert(argv.end(), c.more.begin(), c.more.end());
        auto run = RunTool(argv);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        const std::string said = "lumivane-make-show: cannot write '" + (c.out / "bgm.wav").string() +
                                 "': No space left on device\n";
        EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("cannot write", run.output.find("cannot write") + 1), std::string::npos)
            << "said once: " << run.output;
        EXPECT_EQ(Files(disk.Path()), c.left) << c.out;
        EXPECT_EQ(Files(old), ShowFiles(21)) << "no temporary file left";
        for (std::size_t i = 0; i < oldBytes.size(); ++i)
            EXPECT_EQ(ReadFileBytes((old / ShowFiles(21)[i]).string()), oldBytes[i]) << ShowFiles(21)[i];
    }
}

// Memory within a budget. Under an address-space limit three large pictures at once do not fit, one at a
// time they do: every picture makes it into the show. One that does not fit even alone fails the run and
// leaves no show, never a shorter one. A budget smaller than any picture only makes the jobs take turns.
TEST(MakeShowProgram, PicturesWaitForMemoryAndOneThatNeverFitsFailsTheRun)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(FENNIC_UNDER_SANITIZER)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#else
    ScratchDir scratch;
    Solid(scratch.File("small.png"), "64x48", "red");
    // 4000 x 3000 at 16 bits a sample: about 200 MB to read and convert.
    ASSERT_TRUE(Shell("/usr/bin/convert -size 4000x3000 -depth 16 gradient:red-blue PNG48:" + Q(scratch.File("big1.png"))));
    for (const char* copy : {"big2.png", "big3.png"})
        fs::copy_file(scratch.File("big1.png"), scratch.File(copy));
    const auto limited = [&](const char* kilobytes, const std::string& arguments) {
        fennic::test::ToolRun run;
        run.exitCode = fennic::test::RunProgram(
            {"/bin/sh", "-c", std::string("ulimit -v ") + kilobytes + "; " + Q(LUMIVANE_MAKE_SHOW_PROGRAM) + " " +
                                  arguments + " 2>&1"},
            &run.output);
        return run;
    };
    const std::string bigs = Q(scratch.File("big1.png")) + " " + Q(scratch.File("big2.png")) + " " +
                             Q(scratch.File("big3.png"));
    auto turns = limited("700000", bigs + " --jobs 3 --out " + Q(scratch.File("three")));
    EXPECT_EQ(turns.exitCode, 0) << turns.output;
    EXPECT_NE(turns.output.find("from 3 pictures"), std::string::npos) << turns.output;
    EXPECT_EQ(turns.output.find("skipped"), std::string::npos) << turns.output;

    auto never = limited("300000", Q(scratch.File("small.png")) + " " + Q(scratch.File("big1.png")) + " --out " +
                                       Q(scratch.File("none")));
    EXPECT_EQ(never.exitCode, 1) << never.output;
    EXPECT_NE(never.output.find("lumivane-make-show: '" + scratch.File("big1.png") +
                                "' cannot be converted: there is not enough memory for it, even with no other picture "
                                "beside it (a budget of "),
              std::string::npos)
        << never.output;
    EXPECT_EQ(never.output.find("wrote"), std::string::npos) << never.output;
    EXPECT_FALSE(fs::exists(scratch.File("none"))) << "the folder it made goes with it";

    auto tiny = RunTool({LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("small.png"), scratch.File("small.png"),
                         scratch.File("small.png"), "--memory", "1M", "--jobs", "4", "--out", scratch.File("tiny")});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.output;
    EXPECT_NE(tiny.output.find("from 3 pictures"), std::string::npos) << tiny.output;
#endif
}

// Pictures that fail side by side each give their own reason, never one of another's kind.
TEST(MakeShowProgram, PicturesFailingSideBySideEachGiveTheirOwnReason)
{
    ScratchDir scratch;
    Solid(scratch.File("good.png"), "64x48", "red");
    std::vector<std::string> argv = {LUMIVANE_MAKE_SHOW_PROGRAM, scratch.File("good.png")};
    for (int i = 0; i < 6; ++i) {
        const std::string jpeg = scratch.File("cut" + std::to_string(i) + ".jpg");
        const std::string png = scratch.File("cut" + std::to_string(i) + ".png");
        Solid(jpeg, "300x200", "blue");
        Solid(png, "300x200", "lime");
        fs::resize_file(jpeg, fs::file_size(jpeg) / 2);
        fs::resize_file(png, fs::file_size(png) / 2);
        argv.push_back(jpeg);
        argv.push_back(png);
    }
    argv.insert(argv.end(), {"--jobs", "8", "--out", scratch.File("show")});
    auto run = RunTool(argv);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    int said = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("skipped") == std::string::npos)
            continue;
        ++said;
        const bool png = line.find(".png'") != std::string::npos;
        EXPECT_EQ(line.find(png ? "JPEG" : "PNG"), std::string::npos) << line;
        EXPECT_EQ(line.find(png ? "SOI" : "IHDR"), std::string::npos) << line;
    }
    EXPECT_EQ(said, 12) << run.output;
}

TEST(MakeShowProgram, AWrongCommandLineExitsWith2)
{
    const std::vector<std::vector<std::string>> wrong = {
        {"photo.jpg"},
        {"--out", "show"},
        {"photo.jpg", "--out", "show", "--music-seconds", "0"},
        {"photo.jpg", "--out", "show", "--music-seconds", "ten"},
        {"photo.jpg", "--out", "show", "--background", "sky"},
        {"photo.jpg", "--out", "show", "--jobs", "0"},
        {"photo.jpg", "--out", "show", "--memory", "12"},
        {"photo.jpg", "--out", "show", "--memory", "lots"},
        {"photo.jpg", "--out"},
        {"photo.jpg", "--out", "show", "--seconds-per-picture", "0.5"},
        {"photo.jpg", "--out", "show", "--seconds-per-picture", "3601"},
        {"photo.jpg", "--out", "show", "--max-pictures", "0"},
        {"photo.jpg", "--out", "show", "--max-pictures", "10001"},
        {"photo.jpg", "--out", "show", "--classic", "--seconds-per-picture", "2"},
    };
    for (const std::vector<std::string>& arguments : wrong) {
        std::vector<std::string> argv = {LUMIVANE_MAKE_SHOW_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        auto run = RunTool(argv);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("Try 'lumivane-make-show --help' for more information."), std::string::npos)
            << run.output;
    }
}

}  // namespace
