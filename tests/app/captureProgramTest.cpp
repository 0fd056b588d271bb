// The lumivane program's --capture: the same bytes whatever the number of encoding threads, files other
// programs read as the same pixels, no earlier capture mixed in, and a folder that cannot be written
// found before the first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "tests/app/childProcess.h"
#include "tests/app/programRun.h"
#include "tests/app/showFiles.h"
#include "tests/support/fileSizeLimit.h"
#include "tests/support/lockHolder.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

class CaptureProgramTest : public testing::Test {
protected:
    void SetUp() override { WriteShowFolder(m_show.Path().string(), {1}); }

    int Capture(const fs::path& folder, int steps, std::string* output, const std::string& more = "",
                const std::string& environment = "")
    {
        return RunShow("--headless --steps " + std::to_string(steps) + " " + more + " --capture " +
                           Quote(folder.string()) + " " + Quote(m_show.Path().string()),
                       output, environment);
    }

    ScratchDir m_show;
    ScratchDir m_out;
};

TEST_F(CaptureProgramTest, TheSameBytesWithOneTwoOrEightThreads)
{
    std::string output;
    for (const char* threads : {"1", "2", "8"})
        ASSERT_EQ(Capture(m_out.Path() / threads, 200, &output, "", std::string("LUMIVANE_CAPTURE_THREADS=") + threads), 0)
            << output;
    const std::vector<std::string> names = FolderNames(m_out.Path() / "1");
    ASSERT_EQ(names.size(), 201u);  // 200 frames and the sound
    for (const char* threads : {"2", "8"}) {
        ASSERT_EQ(FolderNames(m_out.Path() / threads), names);
        for (const std::string& name : names)
            ASSERT_EQ(ReadFileBytes((m_out.Path() / "1" / name).string()),
                      ReadFileBytes((m_out.Path() / threads / name).string()))
                << threads << " " << name;
    }
}

// Pillow and ImageMagick read the frames as stb does, which the model test checks pixel by pixel.
TEST_F(CaptureProgramTest, OtherProgramsReadTheSamePixels)
{
    std::string output;
    ASSERT_EQ(Capture(m_out.Path(), 100, &output), 0) << output;
    const std::string python = FindProgram("/usr/bin/python3");
    const std::string magick = FindProgram("convert");
    bool checkedPillow = false, checkedMagick = false;
    for (int step : {0, 95, 99}) {
        const std::string frame = (m_out.Path() / FrameName(step)).string();
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = LoadPngRgb(frame, &width, &height);
        ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
        const std::string raw = m_out.File("frame.rgb");
        if (!python.empty() &&
            RunProgram({python, "-c",
                        "import sys\nfrom PIL import Image\nimage = Image.open(sys.argv[1])\n"
                        "assert image.mode == 'RGB' and image.size == (640, 480)\n"
                        "open(sys.argv[2], 'wb').write(image.tobytes())",
                        frame, raw}) == 0) {
            EXPECT_EQ(ReadFileBytes(raw), rgb) << "Pillow, frame " << step;
            checkedPillow = true;
        }
        if (!magick.empty() && RunProgram({magick, frame, "-depth", "8", "rgb:" + raw}) == 0) {
            EXPECT_EQ(ReadFileBytes(raw), rgb) << "ImageMagick, frame " << step;
            checkedMagick = true;
        }
        fs::remove(raw);
    }
    if (!checkedPillow || !checkedMagick)
        GTEST_SKIP() << "Pillow (python3-pil) or ImageMagick is missing; both are in scripts/packages.txt";
}

TEST_F(CaptureProgramTest, AnEarlierCaptureIsKeptUnlessOverwriteIsGiven)
{
    std::string output;
    ASSERT_EQ(Capture(m_out.Path(), 8, &output), 0) << output;
    WriteFileBytes(m_out.File("notes.txt"), {'k', 'e', 'e', 'p'});
    WriteFileBytes(m_out.File("contact-sheet.png"), {1});
    const std::vector<std::string> before = FolderNames(m_out.Path());
    const std::vector<std::uint8_t> sound = ReadFileBytes(m_out.File("audio.wav"));

    EXPECT_EQ(Capture(m_out.Path(), 3, &output), 1);
    EXPECT_EQ(output, "lumivane: the capture folder \"" + m_out.Path().string() +
                          "\" already holds 8 frames and audio.wav of an earlier capture; give --overwrite to replace "
                          "them, or choose another folder\n");
    EXPECT_EQ(FolderNames(m_out.Path()), before);

    ASSERT_EQ(Capture(m_out.Path(), 3, &output, "--overwrite"), 0) << output;
    EXPECT_EQ(FolderNames(m_out.Path()), (std::vector<std::string>{"audio.wav", "contact-sheet.png", FrameName(0), FrameName(1),
                                                             FrameName(2), "notes.txt"}));
    EXPECT_NE(ReadFileBytes(m_out.File("audio.wav")), sound) << "the sound of 3 steps, not 8";
    EXPECT_EQ(ReadFileBytes(m_out.File("notes.txt")), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST_F(CaptureProgramTest, AFolderThatCannotBeWrittenIsFoundBeforeTheFirstStep)
{
    std::string output;
    int code = 0;
    {
        FileSizeLimit limit(2048);  // as a disk with almost no room; children inherit it
        code = Capture(m_out.Path() / "frames", 50, &output);
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(output.rfind("lumivane: cannot write into the capture folder \"" + (m_out.Path() / "frames").string() +
                               "\": ",
                           0),
              0u)
        << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_TRUE(FolderNames(m_out.Path() / "frames").empty()) << "no step ran";
}

// One writer per folder and per video: a run that finds its capture folder or its video held by another
// is refused at once and writes nothing; once the other is gone, even killed, the next run goes ahead.
TEST_F(CaptureProgramTest, AFolderOrVideoAnotherRunWritesIsRefusedAtOnce)
{
    const std::string video = m_out.File("show.mp4");
    struct Case {
        const char* held;
        std::function<bool(lumivane::tools::WriteLock&, std::string*)> take;
        std::string named;
    } cases[] = {
        {"capture folder", FolderOf(m_out.Path().string()), "the folder \"" + m_out.Path().string() + "\""},
        {"video", [&](lumivane::tools::WriteLock& lock, std::string* error) { return lock.HoldFile(video, error); },
         "\"" + video + "\""},
    };
    for (const Case& c : cases) {
        LockHolder other(c.take);
        ASSERT_TRUE(other.Holding()) << c.held;
        const std::vector<std::string> before = FolderNames(m_out.Path());
        std::string output;
        EXPECT_EQ(Capture(m_out.Path(), 5, &output, "--overwrite --export " + Quote(video)), 1) << c.held;
        EXPECT_EQ(output, "lumivane: " + c.named + " is being written by another run (process " +
                              std::to_string(other.Pid()) + "); wait until it ends, or choose another " +
                              (c.named[0] == 't' ? "folder" : "name") + "\n")
            << c.held;
        EXPECT_EQ(FolderNames(m_out.Path()), before) << c.held << ": nothing written";
        other.Kill();
        ASSERT_EQ(Capture(m_out.Path(), 5, &output, "--overwrite"), 0) << c.held << ": " << output;
        EXPECT_TRUE(fs::exists(m_out.File(FrameName(4)))) << c.held;
        EXPECT_FALSE(fs::exists(m_out.File(".lumivane.lock"))) << "the run's own lock goes with it";
    }
}

// Two real runs into one folder at once: the second is refused at once and writes nothing, the first
// goes on, and its capture holds its frames alone, none missing, and its sound.
TEST_F(CaptureProgramTest, TwoRunsIntoOneFolderAtOnceLeaveTheFirstWhole)
{
    const fs::path out = m_out.Path() / "shared";
    Child first({LUMIVANE_PROGRAM, "--headless", "--quiet", "--capture", out.string(), m_show.Path().string()},
                {"FENNIC_BACKEND="});
    ASSERT_TRUE(first.Started());
    for (int wait = 0; wait < 3000 && !fs::exists(out / FrameName(5)); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(out / FrameName(5)));
    std::string output;
    EXPECT_EQ(Capture(out, 3, &output, "--overwrite"), 1);
    EXPECT_EQ(output, "lumivane: the folder \"" + out.string() + "\" is being written by another run (process " +
                          std::to_string(first.Pid()) + "); wait until it ends, or choose another folder\n");
    first.Signal(SIGINT);
    ASSERT_EQ(first.WaitFor(std::chrono::seconds(60)), 0);
    const std::vector<std::string> names = FolderNames(out);
    ASSERT_GT(names.size(), 6u);
    EXPECT_EQ(names.back(), "frame-" + std::string(5 - std::to_string(names.size() - 2).size(), '0') +
                                std::to_string(names.size() - 2) + ".png")
        << "frames 0 to the last, each once";
    EXPECT_EQ(names.front(), "audio.wav");
    EXPECT_EQ(std::count(names.begin(), names.end(), ".lumivane.lock"), 0);
}

// A disk that fills up during the run: the run fails, and every frame under its name is whole.
TEST_F(CaptureProgramTest, AFullDiskMidwayFailsTheRunWithNoPartialFrame)
{
    std::string output;
    int code = 0;
    {
        FileSizeLimit limit(12 * 1024);  // room for the black frames (5 KB), not for the pictures
        code = Capture(m_out.Path(), 140, &output);
    }
    EXPECT_EQ(code, 1) << output;
    EXPECT_NE(output.find("lumivane: cannot write the captured frame "), std::string::npos) << output;
    EXPECT_NE(output.find("captured frames could not be written into"), std::string::npos) << output;
    EXPECT_NE(output.find("cannot write \"" + m_out.File("audio.wav") +
                          "\": it would pass the size limit on the files this run may write"),
              std::string::npos)
        << output;
    int whole = 0;
    for (const std::string& name : FolderNames(m_out.Path())) {
        ASSERT_EQ(name.rfind("frame-", 0), 0u) << name << ": no sound cut short, no part file";
        int width = 0, height = 0;
        EXPECT_EQ(LoadPngRgb(m_out.File(name), &width, &height).size(), 640u * 480u * 3u) << name;
        ++whole;
    }
    EXPECT_GE(whole, 87) << "the black cycle fits";
    EXPECT_LT(whole, 140);
}

}  // namespace
}  // namespace fennic::test
