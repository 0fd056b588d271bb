// The show's command line: each option, the folder, and a clear reason for every bad argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {

TEST(ShowOptionsTest, GoodCommandLines)
{
    struct Case {
        std::vector<std::string> arguments;
        bool windowed, headless, trace;
        long long steps;
        std::string capture, folder;
    };
    const Case cases[] = {
        {{}, false, false, false, -1, "", ""},
        {{"pictures"}, false, false, false, -1, "", "pictures"},
        {{"--windowed", "--trace", "show"}, true, false, true, -1, "", "show"},
        {{"--headless", "--steps", "120", "--capture", "out"}, false, true, false, 120, "out", ""},
        {{"--steps=0", "--capture=frames", "--headless"}, false, true, false, 0, "frames", ""},
        {{"--", "--odd-folder-name"}, false, false, false, -1, "", "--odd-folder-name"},
        {{"-"}, false, false, false, -1, "", "-"},
    };
    for (const Case& c : cases) {
        ShowOptions options;
        std::string error;
        ASSERT_EQ(ParseShowOptions(c.arguments, &options, &error), OptionsResult::Run) << error;
        EXPECT_EQ(options.windowed, c.windowed);
        EXPECT_EQ(options.headless, c.headless);
        EXPECT_EQ(options.trace, c.trace);
        EXPECT_EQ(options.steps, c.steps);
        EXPECT_EQ(options.captureDir, c.capture);
        EXPECT_EQ(options.folder, c.folder);
    }
}

TEST(ShowOptionsTest, ExportAndOverwrite)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string exportFile;
        int width, height;
        bool overwrite;
    };
    const Case cases[] = {
        {{"--headless"}, "", 640, 480, false},
        {{"--export", "show.mp4"}, "show.mp4", 640, 480, false},
        {{"--export=a b.webm", "--export-size", "1280x960"}, "a b.webm", 1280, 960, false},
        {{"--export-size=320x240", "--export", "x.mkv"}, "x.mkv", 320, 240, false},
        {{"--capture", "out", "--overwrite"}, "", 640, 480, true},
    };
    for (const Case& c : cases) {
        ShowOptions options;
        std::string error;
        ASSERT_EQ(ParseShowOptions(c.arguments, &options, &error), OptionsResult::Run) << error;
        EXPECT_EQ(options.exportFile, c.exportFile);
        EXPECT_EQ(options.exportWidth, c.width);
        EXPECT_EQ(options.exportHeight, c.height);
        EXPECT_EQ(options.overwrite, c.overwrite);
    }
    const std::vector<std::string> bad[] = {
        {"--export"}, {"--export="}, {"--export", "v.mp4", "--export-size"},
        {"--export", "v.mp4", "--export-size", "1280"}, {"--export", "v.mp4", "--export-size", "x480"},
        {"--export", "v.mp4", "--export-size", "-640x480"}, {"--export", "v.mp4", "--export-size", "640x480x2"},
        {"--export", "v.mp4", "--export-size", "99999999999x480"}, {"--export-size", "640x480"},
        {"--overwrite=yes"},
    };
    for (const std::vector<std::string>& arguments : bad) {
        ShowOptions options;
        std::string error;
        EXPECT_EQ(ParseShowOptions(arguments, &options, &error), OptionsResult::Error) << arguments.back();
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_NE(error.find("--"), std::string::npos) << error;
    }
}

TEST(ShowOptionsTest, QuietOnceAndNoSoundAreSwitches)
{
    ShowOptions options;
    std::string error;
    ASSERT_EQ(ParseShowOptions({"--no-sound", "show", "--once", "--quiet"}, &options, &error), OptionsResult::Run)
        << error;
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.once);
    EXPECT_TRUE(options.noSound);
    EXPECT_EQ(options.steps, -1);  // --once leaves the step count to the application
    EXPECT_EQ(options.folder, "show");
    ASSERT_EQ(ParseShowOptions({}, &options, &error), OptionsResult::Run);
    EXPECT_FALSE(options.quiet || options.once || options.noSound);
    for (const char* bad : {"--once=2", "--quiet=yes", "--no-sound=1"}) {
        EXPECT_EQ(ParseShowOptions({bad}, &options, &error), OptionsResult::Error) << bad;
        EXPECT_NE(error.find("takes no value"), std::string::npos) << error;
    }
}

TEST(ShowOptionsTest, LowCpuIsAFlagOffByDefault)
{
    ShowOptions options;
    std::string error;
    ASSERT_EQ(ParseShowOptions({}, &options, &error), OptionsResult::Run);
    EXPECT_FALSE(options.lowCpu);
    ASSERT_EQ(ParseShowOptions({"--windowed", "--low-cpu", "show"}, &options, &error), OptionsResult::Run);
    EXPECT_TRUE(options.lowCpu);
    EXPECT_EQ(options.folder, "show");
    EXPECT_EQ(ParseShowOptions({"--low-cpu=yes"}, &options, &error), OptionsResult::Error);
    EXPECT_NE(error.find("--low-cpu"), std::string::npos);
    EXPECT_NE(ShowUsage().find("--low-cpu"), std::string::npos);
}

TEST(ShowOptionsTest, HelpAndVersionWinOverWhatFollows)
{
    ShowOptions options;
    std::string error;
    EXPECT_EQ(ParseShowOptions({"--help", "--bogus"}, &options, &error), OptionsResult::Help);
    EXPECT_EQ(ParseShowOptions({"-h"}, &options, &error), OptionsResult::Help);
    EXPECT_EQ(ParseShowOptions({"--version"}, &options, &error), OptionsResult::Version);
    EXPECT_NE(ShowUsage().find("--capture DIR"), std::string::npos);
    EXPECT_EQ(ShowProgram().name, "lumivane");
    EXPECT_EQ(ShowProgram().version, cli::ProjectVersion());
}

TEST(ShowOptionsTest, BadCommandLinesSayWhatIsWrongInOneLine)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"-x"}, "-x"},
        {{"--steps"}, "--steps"},
        {{"--steps", "many"}, "many"},
        {{"--steps", "-3"}, "-3"},
        {{"--steps", "12x"}, "12x"},
        {{"--steps", "99999999999999999999999"}, "99999999999999999999999"},
        {{"--capture"}, "--capture"},
        {{"--capture="}, "--capture"},
        {{"--windowed=yes"}, "--windowed"},
        {{"one", "two"}, "two"},
    };
    for (const Case& c : cases) {
        ShowOptions options;
        std::string error;
        EXPECT_EQ(ParseShowOptions(c.arguments, &options, &error), OptionsResult::Error) << c.mentions;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}


TEST(ShowOptionsTest, StreamMusicOnlyWhenAsked)
{
    ShowOptions options;
    std::string error;
    ASSERT_EQ(ParseShowOptions({"--headless", "show"}, &options, &error), OptionsResult::Run);
    EXPECT_FALSE(options.streamMusic);
    ASSERT_EQ(ParseShowOptions({"--stream-music", "show"}, &options, &error), OptionsResult::Run);
    EXPECT_TRUE(options.streamMusic);
    EXPECT_EQ(options.folder, "show");
    EXPECT_EQ(ParseShowOptions({"--stream-music=yes"}, &options, &error), OptionsResult::Error);
    EXPECT_EQ(error, "--stream-music takes no value");
    EXPECT_NE(ShowUsage().find("  --stream-music  "), std::string::npos);
}

}  // namespace
