// The show on the SDL backend under an X server of its own: it opens its window, runs, and Escape
// (a real key press through the X server) ends it with exit code 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

TEST(SdlUnderXvfb, DISABLED_EscapeEndsTheShowWithExitCodeZero)
{
    std::string xdotool = FindProgram("xdotool");
    if (xdotool.empty())
        GTEST_SKIP() << "xdotool is not installed";

    XServer server;
    std::string why;
    if (!server.Start(800, 600, &why))
        GTEST_SKIP() << "no X server could be started: " << why;
    const std::string name = server.Display();

    ScratchDir show;
    WriteShowFolder(show.Path().string(), {});
    const std::string printed = show.File("lumivane-output.txt");
    Child lumivane({LUMIVANE_PROGRAM, show.Path().string()},
                   {"DISPLAY=" + name, "FENNIC_BACKEND=sdl", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="}, printed);
    ASSERT_TRUE(lumivane.Started());

    // The window appears, the show runs a while, then Escape goes to it through the X server. SDL may
    // make the window again while it sets up drawing (and opens and closes a window of its own), so a
    // window found can be gone when it is asked for: each try finds the window afresh.
    auto findWindow = [&](std::string* window) {
        std::string found;
        if (RunProgram({"/usr/bin/env", "DISPLAY=" + name, xdotool, "search", "--name", "Lumivane example"}, &found) != 0)
            return false;
        *window = found.substr(0, found.find('\n'));
        return !window->empty();
    };
    std::string window;
    for (auto until = std::chrono::steady_clock::now() + 20s; !findWindow(&window) && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    ASSERT_FALSE(window.empty()) << "the show's window did not appear";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(lumivane.WaitFor(0ms), -1) << "the show ended by itself";
    for (auto until = std::chrono::steady_clock::now() + 20s;
         lumivane.WaitFor(0ms) == -1 && std::chrono::steady_clock::now() < until;) {
        if (findWindow(&window)) {
            RunProgram({"/usr/bin/env", "DISPLAY=" + name, xdotool, "windowfocus", window});
            RunProgram({"/usr/bin/env", "DISPLAY=" + name, xdotool, "key", "Escape"});
        }
        lumivane.WaitFor(2s);
    }
    EXPECT_EQ(lumivane.WaitFor(20s), 0) << "the show printed:\n" << [&] {
        std::vector<std::uint8_t> bytes = ReadFileBytes(printed);
        return std::string(bytes.begin(), bytes.end());
    }();

    // Without a sound device the start fails, says so with the device's reason, and no step runs.
    std::string output;
    int code = RunProgram({"/bin/sh", "-c",
                           "DISPLAY=" + name + " FENNIC_BACKEND=sdl SDL_AUDIODRIVER=no-such-driver '" +
                               std::string(LUMIVANE_PROGRAM) + "' '" + show.Path().string() + "' 2>&1"},
                          &output);
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("sound device"), std::string::npos) << output;
    EXPECT_NE(output.find("(SDL audio could not start: "), std::string::npos) << output;
}

}  // namespace
}  // namespace fennic::test
