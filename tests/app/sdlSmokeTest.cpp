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

namespace fennic::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SdlUnderXvfb, DISABLED_EscapeEndsTheShowWithExitCodeZero)
{
    std::string xvfb = FindProgram("Xvfb");
    std::string xdotool = FindProgram("xdotool");
    if (xvfb.empty() || xdotool.empty())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";

    int display = -1;
    for (int n = 91; n < 160 && display < 0; ++n) {
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            display = n;
    }
    if (display < 0)
        GTEST_SKIP() << "no free X display number between :91 and :159";
    std::string name = ":" + std::to_string(display);
    Child server({xvfb, name, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}, {});
    auto ready = std::chrono::steady_clock::now() + 15s;
    while (!fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) && std::chrono::steady_clock::now() < ready) {
        if (server.WaitFor(0ms) >= 0)
            break;
        std::this_thread::sleep_for(50ms);
    }
    if (!server.Started() || server.WaitFor(0ms) >= 0 || !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)))
        GTEST_SKIP() << "the X server " << name << " did not start";

    ScratchDir show;
    WriteShowFolder(show.Path().string(), {});
    const std::string printed = show.File("lumivane-output.txt");
    Child lumivane({LUMIVANE_PROGRAM, show.Path().string()},
                   {"DISPLAY=" + name, "FENNIC_BACKEND=sdl", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="}, printed);
    ASSERT_TRUE(lumivane.Started());

    // The window appears, the show runs a while, then Escape goes to it through the X server.
    std::string found;
    int searched = RunProgram({"/usr/bin/env", "DISPLAY=" + name, "timeout", "20", xdotool, "search", "--sync",
                               "--name", "Lumivane example"},
                              &found);
    ASSERT_EQ(searched, 0) << "the show's window did not appear";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(lumivane.WaitFor(0ms), -1) << "the show ended by itself";
    std::string window = found.substr(0, found.find('\n'));
    RunProgram({"/usr/bin/env", "DISPLAY=" + name, xdotool, "windowfocus", window});
    ASSERT_EQ(RunProgram({"/usr/bin/env", "DISPLAY=" + name, xdotool, "key", "Escape"}), 0);
    EXPECT_EQ(lumivane.WaitFor(20s), 0) << "the show printed:\n" << [&] {
        std::vector<std::uint8_t> bytes = ReadFileBytes(printed);
        return std::string(bytes.begin(), bytes.end());
    }();

    // Without a sound device the start fails, says so, and no step runs.
    std::string output;
    int code = RunProgram({"/bin/sh", "-c",
                           "DISPLAY=" + name + " FENNIC_BACKEND=sdl SDL_AUDIODRIVER=no-such-driver '" +
                               std::string(LUMIVANE_PROGRAM) + "' '" + show.Path().string() + "' 2>&1"},
                          &output);
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("sound device"), std::string::npos) << output;
}

}  // namespace
}  // namespace fennic::test
