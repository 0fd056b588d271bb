// The capture folder before the first step: made when missing, refused when it holds an earlier
// capture (unless --overwrite, which removes exactly that capture's files), and refused when unwritable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/captureFolder.h"
#include "tests/app/programRun.h"
#include "tests/support/testFiles.h"
#include "tests/support/fileSizeLimit.h"

namespace fennic::test {
namespace {

namespace fs = std::filesystem;

TEST(CaptureFolder, CaptureFileNames)
{
    for (const char* name : {"audio.wav", "frame-00000.png", "frame-01913.png", "frame-123456.png"})
        EXPECT_TRUE(IsCaptureFileName(name)) << name;
    for (const char* name : {"Audio.wav", "audio.wav.bak", "frame-0001.png", "frame-0000a.png", "frame-00000.PNG",
                             "xframe-00000.png", "frame-00000.png.part", ".frame-00000.png.part", "contact-sheet.png",
                             "frame-.png", ""})
        EXPECT_FALSE(IsCaptureFileName(name)) << name;
}

TEST(CaptureFolder, AMissingFolderIsMadeAndAnEmptyOneTaken)
{
    ScratchDir scratch;
    std::string error;
    std::vector<std::string> earlier = {"stale"};
    EXPECT_TRUE(PrepareCaptureFolder(scratch.File("a/b/c"), false, &earlier, &error)) << error;
    EXPECT_TRUE(earlier.empty());
    EXPECT_TRUE(fs::is_directory(scratch.File("a/b/c")));
    EXPECT_TRUE(FolderNames(scratch.File("a/b/c")).empty()) << "the write check leaves nothing";
    WriteFileBytes(scratch.File("notes.txt"), {1});
    EXPECT_TRUE(PrepareCaptureFolder(scratch.Path().string(), false, &earlier, &error)) << error;
}

TEST(CaptureFolder, AnEarlierCaptureIsRefusedOrRemovedExactly)
{
    struct Case {
        std::vector<std::string> capture;
        const char* says;
    };
    const Case cases[] = {
        {{"frame-00000.png", "frame-00001.png", "audio.wav"}, "already holds 2 frames and audio.wav"},
        {{"frame-00007.png"}, "already holds 1 frame of"},
        {{"audio.wav"}, "already holds audio.wav of"},
    };
    const std::vector<std::string> others = {"contact-sheet.png", "frame-0001.png", "frame-00002.png.bak",
                                             "notes.txt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        ScratchDir scratch;
        for (const std::string& name : c.capture)
            WriteFileBytes(scratch.File(name), {1, 2});
        for (const std::string& name : others)
            WriteFileBytes(scratch.File(name), {3});
        fs::create_directories(scratch.Path() / "frame-00009.png" / "keep");  // a folder, not a frame
        const std::vector<std::string> before = FolderNames(scratch.Path());
        std::string error;
        std::vector<std::string> earlier;
        EXPECT_FALSE(PrepareCaptureFolder(scratch.Path().string(), false, &earlier, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find("--overwrite"), std::string::npos) << error;
        EXPECT_EQ(FolderNames(scratch.Path()), before) << "nothing removed without --overwrite";

        EXPECT_TRUE(PrepareCaptureFolder(scratch.Path().string(), true, &earlier, &error)) << error;
        EXPECT_EQ(FolderNames(scratch.Path()), before) << "nothing removed before the show has started";
        EXPECT_EQ(earlier.size(), c.capture.size());
        EXPECT_TRUE(RemoveCaptureFiles(earlier, &error)) << error;
        std::vector<std::string> kept = others;
        kept.push_back("frame-00009.png");
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(FolderNames(scratch.Path()), kept);
    }
}

TEST(CaptureFolder, AFolderThatCannotBeWrittenIsFoundFirst)
{
    ScratchDir scratch;
    WriteFileBytes(scratch.File("plain"), {1});
    std::string error;
    std::vector<std::string> earlier;
    EXPECT_FALSE(PrepareCaptureFolder(scratch.File("plain") + "/frames", false, &earlier, &error));
    EXPECT_NE(error.find("cannot make the capture folder"), std::string::npos) << error;
    EXPECT_FALSE(PrepareCaptureFolder(scratch.File("plain"), false, &earlier, &error));
    {
        FileSizeLimit limit(1024);  // as a disk with almost no room
        EXPECT_FALSE(PrepareCaptureFolder(scratch.File("full"), false, &earlier, &error));
    }
    EXPECT_NE(error.find("cannot write into the capture folder"), std::string::npos) << error;
    EXPECT_TRUE(FolderNames(scratch.File("full")).empty());
}

}  // namespace
}  // namespace fennic::test
