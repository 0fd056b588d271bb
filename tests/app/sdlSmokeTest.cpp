// The show on the SDL backend under an X server of its own: it opens its window, runs, hides the mouse
// cursor, and Escape or q (real key presses through the X server) end it with exit code 0; without a sound
// device it says so and suggests --no-sound, which runs it silently.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/childProcess.h"
#include "tests/app/showFiles.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An Xvfb of its own on a free display number, with a show folder; the test is skipped where none starts.
class SdlUnderXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        m_xvfb = FindProgram("Xvfb");
        m_xdotool = FindProgram("xdotool");
        if (m_xvfb.empty() || m_xdotool.empty())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        int display = -1;
        for (int n = 91; n < 160 && display < 0; ++n) {
            if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                display = n;
        }
        if (display < 0)
            GTEST_SKIP() << "no free X display number between :91 and :159";
        m_name = ":" + std::to_string(display);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
        m_server = std::make_unique<Child>(
            std::vector<std::string>{m_xvfb, m_name, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"},
            std::vector<std::string>{});
        auto ready = std::chrono::steady_clock::now() + 15s;
        while (!fs::exists(socket) && std::chrono::steady_clock::now() < ready) {
            if (m_server->WaitFor(0ms) >= 0)
                break;
            std::this_thread::sleep_for(50ms);
        }
        if (!m_server->Started() || m_server->WaitFor(0ms) >= 0 || !fs::exists(socket))
            GTEST_SKIP() << "the X server " << m_name << " did not start";
        WriteShowFolder(m_show.Path().string(), {});
    }

    int OnDisplay(const std::vector<std::string>& command, std::string* output = nullptr)
    {
        std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + m_name};
        argv.insert(argv.end(), command.begin(), command.end());
        return RunProgram(argv, output);
    }

    // Starts the show with these options and waits for its window; the window's id, or empty.
    std::string StartShow(const std::vector<std::string>& options, const std::string& audioDriver = "dummy")
    {
        std::vector<std::string> argv = {LUMIVANE_PROGRAM, "--quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(m_show.Path().string());
        m_show_ = std::make_unique<Child>(
            argv,
            std::vector<std::string>{"DISPLAY=" + m_name, "FENNIC_BACKEND=sdl", "SDL_AUDIODRIVER=" + audioDriver,
                                     "WAYLAND_DISPLAY="},
            m_printed);
        if (!m_show_->Started())
            return {};
        std::string found;
        if (OnDisplay({"timeout", "20", m_xdotool, "search", "--sync", "--name", "Lumivane example"}, &found) != 0)
            return {};
        return found.substr(0, found.find('\n'));
    }

    // Presses a key in the show's window and gives the show's exit code (-1 when it did not end).
    int PressAndWait(const std::string& window, const std::string& key)
    {
        OnDisplay({m_xdotool, "windowfocus", window});
        EXPECT_EQ(OnDisplay({m_xdotool, "key", key}), 0);
        return m_show_->WaitFor(20s);
    }

    std::string Printed() const
    {
        std::vector<std::uint8_t> bytes = ReadFileBytes(m_printed);
        return std::string(bytes.begin(), bytes.end());
    }

    // What XFixes says of the cursor with the pointer at (x, y): "hidden", or "visible N".
    std::string CursorAt(int x, int y)
    {
        std::string said;
        OnDisplay({FENNIC_CURSOR_IMAGE, "--warp", std::to_string(x), std::to_string(y)}, &said);
        return said.substr(0, said.find('\n'));
    }

    std::string m_xvfb, m_xdotool, m_name;
    std::unique_ptr<Child> m_server;
    ScratchDir m_show;
    std::unique_ptr<Child> m_show_;
    std::string m_printed = m_show.File("lumivane-output.txt");
};

TEST_F(SdlUnderXvfb, DISABLED_EscapeOrQEndsTheShowWithExitCodeZero)
{
    for (const char* key : {"Escape", "q"}) {
        SCOPED_TRACE(key);
        const std::string window = StartShow({});
        ASSERT_FALSE(window.empty()) << "the show's window did not appear";
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(m_show_->WaitFor(0ms), -1) << "the show ended by itself";
        EXPECT_EQ(PressAndWait(window, key), 0) << "the show printed:\n" << Printed();
    }
}

#ifdef FENNIC_CURSOR_IMAGE
// The cursor the X server shows, read back through XFixes: hidden over the full screen, and over the
// window in windowed mode (outside it, the desktop's own cursor stays).
TEST_F(SdlUnderXvfb, DISABLED_TheCursorIsHiddenForAsLongAsTheShowRuns)
{
    ASSERT_EQ(CursorAt(100, 100).rfind("visible", 0), 0u) << "the desktop shows its cursor before the show";
    std::string window = StartShow({});
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(1s);  // a while into the show, after its first presents
    EXPECT_EQ(CursorAt(100, 100), "hidden");
    EXPECT_EQ(CursorAt(790, 590), "hidden");
    EXPECT_EQ(PressAndWait(window, "Escape"), 0) << Printed();
    EXPECT_EQ(CursorAt(100, 100).rfind("visible", 0), 0u) << "given back when the show ends";

    window = StartShow({"--windowed"});
    ASSERT_FALSE(window.empty());
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(CursorAt(100, 100), "hidden");
    EXPECT_EQ(CursorAt(790, 590).rfind("visible", 0), 0u) << "outside the window";
    EXPECT_EQ(PressAndWait(window, "Escape"), 0) << Printed();
}
#endif

TEST_F(SdlUnderXvfb, DISABLED_WithoutASoundDeviceItSuggestsNoSoundWhichRunsSilently)
{
    std::string output;
    int code = RunProgram({"/bin/sh", "-c",
                           "DISPLAY=" + m_name + " FENNIC_BACKEND=sdl SDL_AUDIODRIVER=no-such-driver '" +
                               std::string(LUMIVANE_PROGRAM) + "' '" + m_show.Path().string() + "' 2>&1"},
                          &output);
    EXPECT_EQ(code, 1);
    EXPECT_NE(output.find("cannot open the sound device"), std::string::npos) << output;
    EXPECT_NE(output.find("run with --no-sound to show it silently"), std::string::npos) << output;

    const std::string window = StartShow({"--no-sound"}, "no-such-driver");
    ASSERT_FALSE(window.empty()) << Printed();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(m_show_->WaitFor(0ms), -1) << "the show ended by itself:\n" << Printed();
    EXPECT_EQ(PressAndWait(window, "q"), 0) << Printed();
    EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace fennic::test
