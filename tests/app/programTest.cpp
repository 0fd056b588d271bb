// The lumivane program run headless: captured frames against a plain model of the wipe, byte-identical
// reruns, the captured sound, and what it says when it cannot start.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "tests/app/childProcess.h"
#include "tests/app/programRun.h"
#include "tests/app/showFiles.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

// The picture as the decoder gives it in the layout the show's display reports.
std::vector<std::uint16_t> Decoded(const std::string& path)
{
    FxPage page;
    page.Create(640, 480, 16);
    std::vector<std::uint16_t> pixels(640 * 480, 0);
    std::memcpy(page.Lock(), pixels.data(), pixels.size() * 2);
    page.Unlock();
    FxPcxDecoder decoder;
    if (decoder.DecodeFile(&page, path.c_str(), nullptr) == 1)
        std::memcpy(pixels.data(), page.Lock(), pixels.size() * 2);
    page.Unlock();
    return pixels;
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override { WriteShowFolder(m_show.Path().string(), {2}); }

    int Run(const std::string& arguments, std::string* output, const std::string& environment = "")
    {
        return RunShow(arguments, output, environment);
    }

    ScratchDir m_show;
    ScratchDir m_out;
};

TEST_F(ProgramTest, CapturedFramesFollowThePlainModelOfTheShow)
{
    struct Layouts {
        const char* name;
        std::uint32_t r, g, b;
        int steps;
    };
    // 565: black, s00, s01, s02 missing (s01 stays), and into s03. 555: through the first wipe.
    for (Layouts chosen : {Layouts{"565", 0xF800, 0x07E0, 0x001F, 87 * 4 + 5}, Layouts{"555", 0x7C00, 0x03E0, 0x001F, 87 + 65}}) {
        SCOPED_TRACE(chosen.name);
        const int steps = chosen.steps;
        fs::path out = m_out.Path() / chosen.name;
        std::string output;
        ASSERT_EQ(Run("--headless --steps " + std::to_string(steps) + " --capture " + Quote(out.string()) + " " +
                          Quote(m_show.Path().string()),
                      &output, std::string("FENNIC_PIXEL_LAYOUT=") + chosen.name),
                  0)
            << output;

        Layout layout = Layout::FromMasks(chosen.r, chosen.g, chosen.b);
        FxInitPixelFormat(16, 640, chosen.r, chosen.g, chosen.b);
        // Each pixel value widened to 8-bit channels, as the capture promises.
        std::vector<std::uint8_t> widened(65536 * 3);
        for (int v = 0; v < 65536; ++v) {
            for (int ch = 0; ch < 3; ++ch)
                widened[v * 3 + ch] = static_cast<std::uint8_t>(layout.Channel(static_cast<std::uint16_t>(v), ch));
        }
        std::vector<std::uint16_t> screen(640 * 480, 0);
        std::vector<std::uint16_t> next(640 * 480, 0);
        int slide = 0;
        for (int step = 0; step < steps; ++step) {
            int c = step % 87;
            ExpectedStep(screen, next, c, layout);
            if (c == 86) {
                char name[32];
                std::snprintf(name, sizeof name, "s%02d.pcx", slide);
                if (fs::exists(m_show.Path() / name))
                    next = Decoded((m_show.Path() / name).string());
                slide = (slide + 1) % 21;
            }
            int width = 0, height = 0;
            std::vector<std::uint8_t> rgb = LoadPngRgb((out / FrameName(step)).string(), &width, &height);
            ASSERT_EQ(width, 640) << step;
            ASSERT_EQ(height, 480) << step;
            std::vector<std::uint8_t> expected(screen.size() * 3);
            for (std::size_t i = 0; i < screen.size(); ++i)
                std::memcpy(&expected[i * 3], &widened[screen[i] * 3], 3);
            if (rgb != expected) {
                std::size_t i = 0;
                while (rgb[i] == expected[i])
                    ++i;
                FAIL() << "step " << step << " first difference at pixel " << (i / 3) % 640 << "," << (i / 3) / 640;
            }
        }
        EXPECT_FALSE(fs::exists(out / FrameName(steps)));
        EXPECT_TRUE(fs::exists(out / "audio.wav"));
    }
}

TEST_F(ProgramTest, AHeadlessRunIsTheSameByteForByteEveryTime)
{
    std::string output;
    // --low-cpu does not change a headless run.
    const std::pair<const char*, const char*> runs[] = {{"a", ""}, {"b", ""}, {"c", "--low-cpu "}};
    for (const auto& [run, option] : runs) {
        ASSERT_EQ(Run(std::string("--headless ") + option + "--steps 70 --capture " +
                          Quote((m_out.Path() / run).string()) + " " + Quote(m_show.Path().string()),
                      &output),
                  0)
            << output;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_out.Path() / "a"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 71u);  // 70 frames and the sound
    for (const char* other : {"b", "c"})
        for (const std::string& name : names)
            EXPECT_EQ(ReadFileBytes((m_out.Path() / "a" / name).string()),
                      ReadFileBytes((m_out.Path() / other / name).string()))
                << other << "/" << name;
}

TEST_F(ProgramTest, TheCapturedSoundCoversTheRunAndHasTheMusicAfterItsRestart)
{
    std::string output;
    ASSERT_EQ(Run("--headless --steps 60 --capture " + Quote(m_out.Path().string()) + " " +
                      Quote(m_show.Path().string()),
                  &output),
              0)
        << output;
    std::vector<std::uint8_t> wav = ReadFileBytes((m_out.Path() / "audio.wav").string());
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    ASSERT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    // Find the data chunk and look at its samples.
    std::size_t at = 12;
    std::size_t dataAt = 0, dataSize = 0;
    while (at + 8 <= wav.size()) {
        std::uint32_t size = wav[at + 4] | wav[at + 5] << 8 | wav[at + 6] << 16 | static_cast<std::uint32_t>(wav[at + 7]) << 24;
        if (std::string(wav.begin() + at, wav.begin() + at + 4) == "data") {
            dataAt = at + 8;
            dataSize = size;
            break;
        }
        at += 8 + size + (size & 1);
    }
    ASSERT_GT(dataSize, 0u);
    ASSERT_LE(dataAt + dataSize, wav.size());
    std::size_t frames = dataSize / 4;
    // At least 60 steps of 50 ms at 44100 frames a second, and not far beyond.
    EXPECT_GE(frames, 60u * 50u * 441u / 10u);
    EXPECT_LT(frames, 60u * 60u * 441u / 10u);
    // Silent until the restart at step 30, audible once the fade-in has gone on a while.
    auto sampleAt = [&](std::size_t frame) {
        std::size_t i = dataAt + frame * 4;
        return static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8);
    };
    int loudAfter = 0;
    for (std::size_t f = frames - 44100 / 10; f < frames; ++f)
        loudAfter = std::max(loudAfter, std::abs(static_cast<int>(sampleAt(f))));
    EXPECT_GT(loudAfter, 1000);
    int loudBefore = 0;
    for (std::size_t f = 0; f < 44100; ++f)
        loudBefore = std::max(loudBefore, std::abs(static_cast<int>(sampleAt(f))));
    EXPECT_EQ(loudBefore, 0);
}

TEST_F(ProgramTest, StartFailuresSayWhatFailedAndHowToMendIt)
{
    fs::remove(m_show.Path() / "bgm.wav");
    // The sound an earlier run captured into the same folder.
    const std::string earlierSound = (m_out.Path() / "audio.wav").string();
    const std::vector<std::uint8_t> earlier = {'R', 'I', 'F', 'F', 1, 2, 3, 4};
    WriteFileBytes(earlierSound, earlier);
    // SDL keeps a little memory after a failed start; LeakSanitizer's report would add lines to the one.
    const std::string kSdlWithoutX = "FENNIC_BACKEND=sdl DISPLAY= WAYLAND_DISPLAY= ASAN_OPTIONS=detect_leaks=0";
    // A file by SDL's name that is no library, found first: SDL cannot be loaded.
    const fs::path brokenSdl = m_out.Path() / "broken-sdl";
    fs::create_directories(brokenSdl);
    WriteFileBytes((brokenSdl / "libSDL2-2.0.so.0").string(), {'n', 'o'});
    const std::string kNoSdl = "LD_LIBRARY_PATH=" + Quote(brokenSdl.string());
    const std::string kMendSdl = "); install libsdl2-2.0-0 (apt-get install libsdl2-2.0-0), or run with --headless";
    struct Case {
        std::string arguments;
        std::string mentions;
        bool usage;  // exit code 2, a usage error
        std::string environment = "";
    };
    const Case cases[] = {
        {"--capture " + Quote(m_out.Path().string()) + " " + Quote(m_show.Path().string()), "--headless", true,
         "FENNIC_BACKEND=sdl"},
        {"--headless --overwrite --capture " + Quote(m_out.Path().string()) + " " + Quote(m_show.Path().string()),
         "bgm.wav", false},
        {"--fullscreen", "--fullscreen", true},
        {"--steps lots", "lots", true},
        {"--capture " + Quote(m_out.Path().string()) + " --headless a b", "\"b\"", true},
        // SDL without a display says so, though SDL itself would fall back to drawing nowhere.
        {Quote(m_show.Path().string()), "no display can be opened: neither DISPLAY nor WAYLAND_DISPLAY is set",
         false, kSdlWithoutX + " XDG_RUNTIME_DIR=" + Quote(m_out.Path().string())},
        // The sound device's own reason reaches the message (SDL's disk driver cannot write there).
        {"--windowed " + Quote(m_show.Path().string()), "sound device for 44100 Hz 16-bit stereo (no audio device could be opened: ",
         false, kSdlWithoutX + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/fennic/audio.raw"},
        {"--windowed " + Quote(m_show.Path().string()), "(SDL audio could not start: ", false,
         kSdlWithoutX + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=no-such-driver"},
        // SDL that cannot be loaded, whether it was chosen by default or by name.
        {Quote(m_show.Path().string()), kMendSdl, false, kNoSdl + " DISPLAY=:0"},
        {"--windowed " + Quote(m_show.Path().string()), kMendSdl, false, kNoSdl + " FENNIC_BACKEND=sdl"},
    };
    for (const Case& c : cases) {
        std::string output;
        int code = Run(c.arguments, &output, c.environment);
        EXPECT_NE(code, 0) << c.arguments;
        if (c.usage) {
            EXPECT_EQ(code, 2) << c.arguments;
        }
        EXPECT_NE(output.find(c.mentions), std::string::npos) << output;
        EXPECT_EQ(output.rfind("lumivane: ", 0), 0u) << output;
        // One line says what failed; a usage error adds the one line every program adds.
        std::string rest = output.substr(output.find('\n') + 1);
        EXPECT_EQ(rest, c.usage ? "Try 'lumivane --help' for more information.\n" : "") << output;
    }
    // No frame step ran, so nothing was presented, and the earlier capture is left as it was, also
    // with --overwrite.
    EXPECT_FALSE(fs::exists(m_out.Path() / FrameName(0)));
    EXPECT_EQ(ReadFileBytes(earlierSound), earlier);
}

// A capture that loses frames is a failed run, said once, though the show itself went on to the end.
TEST_F(ProgramTest, FramesThatCannotBeWrittenFailTheRun)
{
    for (int blocked : {1, 3})
        fs::create_directories(m_out.Path() / FrameName(blocked));  // a folder where the file should go
    std::string output;
    // --quiet leaves out the note on the missing s02.pcx, never the failures.
    EXPECT_EQ(Run("--quiet --headless --steps 5 --capture " + Quote(m_out.Path().string()) + " " +
                      Quote(m_show.Path().string()),
                  &output),
              1);
    EXPECT_NE(output.find("lumivane: cannot write the captured frame " + (m_out.Path() / FrameName(1)).string() +
                          ": Is a directory"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("lumivane: 2 captured frames could not be written"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << output;
    for (int written : {0, 2, 4})
        EXPECT_TRUE(fs::is_regular_file(m_out.Path() / FrameName(written))) << written;
    EXPECT_TRUE(fs::is_regular_file(m_out.Path() / "audio.wav"));
}

// Nothing can press Escape headless: Ctrl+C (or SIGTERM) closes the show instead, and what it captured
// is kept, its sound included.
TEST_F(ProgramTest, AnInterruptEndsAHeadlessShowWithItsCapture)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path out = m_out.Path() / std::to_string(signal);
        const std::string printed = (m_out.Path() / ("printed-" + std::to_string(signal))).string();
        Child show({LUMIVANE_PROGRAM, "--headless", "--capture", out.string(), m_show.Path().string()}, {}, printed);
        ASSERT_TRUE(show.Started());
        // Wait (within a generous bound) until the show is well under way.
        for (int wait = 0; wait < 3000 && !fs::exists(out / FrameName(5)); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(out / FrameName(5)));
        show.Signal(signal);
        EXPECT_EQ(show.WaitFor(std::chrono::seconds(60)), 0);
        EXPECT_TRUE(fs::is_regular_file(out / "audio.wav"));
        const std::vector<std::uint8_t> bytes = ReadFileBytes(printed);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  "lumivane: s02.pcx is missing; the picture before it stays up\n"
                  "lumivane: running headless until Ctrl+C (give --steps N or --once to stop)\n");
    }
}

// Before the first step the show says, once per file, which pictures it will not show and why; then it
// runs as before. --quiet keeps it silent.
TEST_F(ProgramTest, PicturesItCannotShowAreSaidOnceBeforeTheRunUnlessQuiet)
{
    WriteRejectedPcx((m_show.Path() / "s07.pcx").string());
    // A picture cut to half its length is shown down to where its data ends, and said so.
    const fs::path cut = m_show.Path() / "s03.pcx";
    fs::resize_file(cut, fs::file_size(cut) / 2);
    std::string output;
    EXPECT_EQ(Run("--headless --steps " + std::to_string(87 * 10) + " " + Quote(m_show.Path().string()), &output), 0);
    const std::string said = "lumivane: s03.pcx is cut short: its picture data ends in line ";
    const std::size_t at = output.find(said);
    ASSERT_NE(at, std::string::npos) << output;
    const std::size_t end = output.find('\n', at);
    EXPECT_NE(output.substr(at, end - at).find(" of 480; below that the picture before it stays"), std::string::npos);
    output.erase(at, end + 1 - at);
    EXPECT_EQ(output, "lumivane: s02.pcx is missing; the picture before it stays up\n"
                      "lumivane: s07.pcx cannot be shown: PCX version 4 (version 5 or later is needed)\n");
    EXPECT_EQ(Run("--quiet --headless --steps 3 " + Quote(m_show.Path().string()), &output), 0);
    EXPECT_EQ(output, "");

    const std::string mend = "; name the folder that holds the show's s00.pcx and bgm.wav\n";
    const std::string absent = (m_show.Path() / "absent").string();
    EXPECT_EQ(Run("--headless --steps 3 " + Quote(absent), &output), 1);
    EXPECT_EQ(output, "lumivane: the folder \"" + absent + "\" does not exist" + mend);
    const std::string picture = (m_show.Path() / "s00.pcx").string();
    EXPECT_EQ(Run("--quiet --headless --steps 3 " + Quote(picture), &output), 1);
    EXPECT_EQ(output, "lumivane: \"" + picture + "\" is a file, not a folder" + mend);
}

// A show made on a system that does not tell letter cases apart, named S00.PCX ... BGM.WAV, runs as the
// same show in lower case: the same frames and the same sound, byte for byte.
TEST_F(ProgramTest, AShowWithNamesInUpperCaseGivesTheSameCapture)
{
    ScratchDir upper;
    for (const auto& entry : fs::directory_iterator(m_show.Path())) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), upper.Path() / name);
    }
    const int steps = 87 * 2 + 10;
    std::string output;
    for (const ScratchDir* show : {&m_show, &upper}) {
        const fs::path out = m_out.Path() / (show == &upper ? "upper" : "lower");
        ASSERT_EQ(Run("--quiet --headless --steps " + std::to_string(steps) + " --capture " + Quote(out.string()) +
                          " " + Quote(show->Path().string()),
                      &output),
                  0)
            << output;
    }
    EXPECT_NE(ReadFileBytes((m_out.Path() / "lower" / FrameName(87 + 70)).string()),
              ReadFileBytes((m_out.Path() / "lower" / FrameName(0)).string()))
        << "the first picture is on show";
    for (int step = 0; step < steps; ++step)
        ASSERT_EQ(ReadFileBytes((m_out.Path() / "upper" / FrameName(step)).string()),
                  ReadFileBytes((m_out.Path() / "lower" / FrameName(step)).string()))
            << step;
    EXPECT_EQ(ReadFileBytes((m_out.Path() / "upper" / "audio.wav").string()),
              ReadFileBytes((m_out.Path() / "lower" / "audio.wav").string()));
}

// A FIFO named as the music or as a picture neither hangs the show nor is read: the music is refused with
// a clear message, the picture is named as one the show cannot show.
TEST_F(ProgramTest, AFifoInPlaceOfAFileNeitherHangsTheShowNorIsRead)
{
    const std::string music = (m_show.Path() / "bgm.wav").string();
    const std::string picture = (m_show.Path() / "s03.pcx").string();
    fs::remove(music);
    fs::remove(picture);
    ASSERT_TRUE(MakeFifo(music));
    ASSERT_TRUE(MakeFifo(picture));
    std::string output;
    int code = 0;
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(music, [&] {
        code = Run("--quiet --headless --steps 3 " + Quote(m_show.Path().string()), &output);
    }));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output, "lumivane: bgm.wav in the folder \"" + m_show.Path().string() +
                          "\" is not a file; the show's music must be a RIFF WAVE file\n");

    fs::remove(music);
    WriteMusic(music, 500);
    // Past the step that loads s03.pcx.
    EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(picture, [&] {
        code = Run("--headless --steps " + std::to_string(87 * 5 + 2) + " " + Quote(m_show.Path().string()), &output);
    }));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(output, "lumivane: s02.pcx is missing; the picture before it stays up\n"
                      "lumivane: s03.pcx cannot be shown: it is not a regular file (a pipe, a device or a socket)\n");
}

// Runs argv with stdout and stderr on a terminal of its own; gives the exit code and what it printed.
int RunOnTerminal(const std::vector<std::string>& argv, std::string* output)
{
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0)
        return -1;
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        setenv("FENNIC_BACKEND", "", 1);
        execv(args[0], args.data());
        _exit(127);
    }
    output->clear();
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got > 0)
            output->append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;  // the child has closed its side (EIO on Linux)
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// On a terminal a headless run with an end or a capture shows where it is on one line redrawn in place;
// anywhere else (as in every other test here) it prints nothing of the kind.
TEST_F(ProgramTest, AHeadlessRunShowsAProgressLineOnATerminalOnly)
{
    std::string output;
    ASSERT_EQ(RunOnTerminal({LUMIVANE_PROGRAM, "--headless", "--steps", "300", "--capture",
                             (m_out.Path() / "frames").string(), m_show.Path().string()},
                            &output),
              0)
        << output;
    // The note on the missing picture first, then the line, which ends at the last step.
    EXPECT_EQ(output.rfind("lumivane: s02.pcx is missing; the picture before it stays up\r\n", 0), 0u) << output;
    EXPECT_NE(output.find("\rlumivane: 300 of 300 steps (100%), 300 frames captured, "), std::string::npos) << output;
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n") << output;  // the terminal turns the newline into CR LF
    EXPECT_EQ(output.find("left\r\n"), std::string::npos) << "the last line leaves no time to guess";

    ASSERT_EQ(RunOnTerminal({LUMIVANE_PROGRAM, "--headless", "--once", m_show.Path().string()}, &output), 0);
    EXPECT_NE(output.find("\rlumivane: 1914 of 1914 steps (100%), "), std::string::npos) << output;
    EXPECT_EQ(output.find("captured"), std::string::npos) << output;

    ASSERT_EQ(RunOnTerminal({LUMIVANE_PROGRAM, "--quiet", "--headless", "--steps", "30", m_show.Path().string()},
                            &output),
              0);
    EXPECT_EQ(output, "");
    EXPECT_EQ(Run("--headless --steps 30 " + Quote(m_show.Path().string()), &output), 0);
    EXPECT_EQ(output, "lumivane: s02.pcx is missing; the picture before it stays up\n");
}

TEST_F(ProgramTest, WithoutADisplayItSaysHowToRunHeadless)
{
    std::string output;
    int code = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY -u FENNIC_BACKEND " + Quote(LUMIVANE_PROGRAM) + " " +
                            Quote(m_show.Path().string()),
                        &output);
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("--headless"), std::string::npos) << output;
    std::string badBackend;
    EXPECT_NE(RunShell("FENNIC_BACKEND=vga " + Quote(LUMIVANE_PROGRAM), &badBackend), 0);
    EXPECT_NE(badBackend.find("vga"), std::string::npos) << badBackend;
}

TEST_F(ProgramTest, HelpAndVersion)
{
    std::string output;
    EXPECT_EQ(Run("--help", &output), 0);
    EXPECT_NE(output.find("Usage: lumivane [options] [FOLDER]"), std::string::npos);
    EXPECT_EQ(Run("--version", &output), 0);
    EXPECT_EQ(output.rfind("lumivane ", 0), 0u);
}

}  // namespace
}  // namespace fennic::test
