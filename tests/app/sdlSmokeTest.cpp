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
#include "tests/support/xServer.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An Xvfb of its own on a free display number, with a show folder; the test is skipped where none starts.
class SdlUnderXvfb : public testing::Test {
protected:
    void SetUp() override
    {
        m_xdotool = FindProgram("xdotool");
        if (m_xdotool.empty())
            GTEST_SKIP() << "xdotool is not installed";
        std::string why;
        if (!m_server.Start(800, 600, &why))
            GTEST_SKIP() << "no X server could be started: " << why;
        m_name = m_server.Display();
        WriteShowFolder(m_show.Path().string(), {});
    }

    int OnDisplay(const std::vector<std::string>& command, std::string* output = nullptr)
    {
        std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY=" + m_name};
        argv.insert(argv.end(), command.begin(), command.end());
        return RunProgram(argv, output);
    }

    // The show's window, found afresh: SDL may make the window again while it sets up drawing (and opens
    // and closes a window of its own), so a window found can be gone when it is asked for.
    bool FindWindow(std::string* window)
    {
        std::string found;
        if (OnDisplay({m_xdotool, "search", "--name", "Lumivane example"}, &found) != 0)
            return false;
        *window = found.substr(0, found.find('\n'));
        return !window->empty();
    }

    // Starts the show with these options and waits for its window; false when it did not appear.
    bool StartShow(const std::vector<std::string>& options, const std::string& audioDriver = "dummy")
    {
        std::vector<std::string> argv = {LUMIVANE_PROGRAM, "--quiet"};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(m_show.Path().string());
        m_lumivane = std::make_unique<Child>(
            argv,
            std::vector<std::string>{"DISPLAY=" + m_name, "FENNIC_BACKEND=sdl", "SDL_AUDIODRIVER=" + audioDriver,
                                     "WAYLAND_DISPLAY="},
            m_printed);
        if (!m_lumivane->Started())
            return false;
        std::string window;
        for (auto until = std::chrono::steady_clock::now() + 20s;
             !FindWindow(&window) && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        return !window.empty();
    }

    // Presses a key in the show's window until the show ends; gives its exit code (-1 when it did not end).
    int PressAndWait(const std::string& key)
    {
        std::string window;
        for (auto until = std::chrono::steady_clock::now() + 20s;
             m_lumivane->WaitFor(0ms) == -1 && std::chrono::steady_clock::now() < until;) {
            if (FindWindow(&window)) {
                OnDisplay({m_xdotool, "windowfocus", window});
                OnDisplay({m_xdotool, "key", key});
            }
            m_lumivane->WaitFor(2s);
        }
        return m_lumivane->WaitFor(20s);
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

    XServer m_server;
    // Whether the cursor at (x, y) is hidden within a generous time (start-up is slow under sanitizers).
    bool BecomesHidden(int x, int y, std::chrono::seconds bound = 20s)
    {
        for (auto until = std::chrono::steady_clock::now() + bound; std::chrono::steady_clock::now() < until;) {
            if (CursorAt(x, y) == "hidden")
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::string m_xdotool, m_name;
    ScratchDir m_show;
    std::unique_ptr<Child> m_lumivane;
    std::string m_printed = m_show.File("lumivane-output.txt");
};

TEST_F(SdlUnderXvfb, DISABLED_EscapeOrQEndsTheShowWithExitCodeZero)
{
    for (const char* key : {"Escape", "q"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(StartShow({})) << "the show's window did not appear";
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(m_lumivane->WaitFor(0ms), -1) << "the show ended by itself";
        EXPECT_EQ(PressAndWait(key), 0) << "the show printed:\n" << Printed();
    }
}

#ifdef FENNIC_CURSOR_IMAGE
// The cursor the X server shows, read back through XFixes: hidden over the full screen, and over the
// window in windowed mode (outside it, the desktop's own cursor stays).
TEST_F(SdlUnderXvfb, DISABLED_TheCursorIsHiddenForAsLongAsTheShowRuns)
{
    ASSERT_EQ(CursorAt(100, 100).rfind("visible", 0), 0u) << "the desktop shows its cursor before the show";
    ASSERT_TRUE(StartShow({}));
    // The show hides the cursor once it has made everything (the window comes first); from then on
    // it stays hidden, also after the first presents, which make the native window anew.
    EXPECT_TRUE(BecomesHidden(100, 100));
    std::this_thread::sleep_for(1s);
    // Still hidden a second on, at both ends of the screen (a bound of 2 s lets a slow video thread,
    // as under the sanitizers, catch up with a window it has just been handed).
    EXPECT_TRUE(BecomesHidden(100, 100, 2s));
    EXPECT_TRUE(BecomesHidden(790, 590, 2s));
    EXPECT_EQ(PressAndWait("Escape"), 0) << Printed();
    EXPECT_EQ(CursorAt(100, 100).rfind("visible", 0), 0u) << "given back when the show ends";

    ASSERT_TRUE(StartShow({"--windowed"}));
    EXPECT_TRUE(BecomesHidden(100, 100));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(BecomesHidden(100, 100, 2s));
    EXPECT_EQ(CursorAt(790, 590).rfind("visible", 0), 0u) << "outside the window";
    EXPECT_EQ(PressAndWait("Escape"), 0) << Printed();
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
    EXPECT_NE(output.find("(SDL audio could not start: "), std::string::npos) << output;
    EXPECT_NE(output.find("run with --no-sound to show it silently"), std::string::npos) << output;

    ASSERT_TRUE(StartShow({"--no-sound"}, "no-such-driver")) << Printed();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(m_lumivane->WaitFor(0ms), -1) << "the show ended by itself:\n" << Printed();
    EXPECT_EQ(PressAndWait("q"), 0) << Printed();
    EXPECT_EQ(Printed(), "");
}

}  // namespace
}  // namespace fennic::test
