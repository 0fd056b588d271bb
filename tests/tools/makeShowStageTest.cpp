// The show's files written while the pictures are converted: the pictures' files are given for the
// show only when every place was written, and whatever is dropped leaves nothing in the folder; music
// that cannot be converted says why and leaves no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "tests/support/testFiles.h"
#include "tools/makeshow/showStage.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MakeShowStage, PicturesAreGivenOnlyWhenEveryPlaceIsWrittenAndDroppedOnesLeaveNothing)
{
    fennic::test::ScratchDir scratch;
    lumivane::ShowFormat format;
    format.pictures = 3;
    {
        // A place never added: nothing is given, and nothing stays behind.
        makeshow::PictureStage stage(scratch.Path(), format, 3);
        stage.Add(2, {7, 7});
        stage.Add(0, {5});
        EXPECT_TRUE(stage.Finish().empty());
        EXPECT_TRUE(Names(scratch.Path()).empty());
    }
    {
        // Dropped once written whole: nothing stays behind either.
        makeshow::PictureStage stage(scratch.Path(), format, 2);
        stage.Add(0, {1});
        stage.Add(1, {2});
        stage.Drop();
        EXPECT_TRUE(Names(scratch.Path()).empty());
    }
    // Added from several threads in any order, each file is its place's, under its place's name.
    makeshow::PictureStage stage(scratch.Path(), format, 3);
    std::thread late([&] { stage.Add(2, {3, 3, 3}); });
    stage.Add(1, {2, 2});
    stage.Add(0, {1});
    late.join();
    std::vector<std::unique_ptr<CFileReplacement>> files = stage.Finish();
    ASSERT_EQ(files.size(), 3u);
    for (const auto& file : files)
        ASSERT_TRUE(file->Commit());
    const std::vector<std::string> expected = {format.PictureName(0), format.PictureName(1), format.PictureName(2)};
    EXPECT_EQ(Names(scratch.Path()), expected);
    for (int place = 0; place < 3; ++place)
        EXPECT_EQ(fennic::test::ReadFileBytes(scratch.File(format.PictureName(place))),
                  std::vector<std::uint8_t>(static_cast<std::size_t>(place) + 1, static_cast<std::uint8_t>(place + 1)));
}

TEST(MakeShowStage, MusicThatCannotBeConvertedSaysWhyAndLeavesNoFile)
{
    fennic::test::ScratchDir scratch;
    const fs::path out = scratch.Path() / "show";
    fs::create_directory(out);
    fennic::test::WriteFileBytes(scratch.File("song.mp3"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    makeshow::MusicStage stage;
    stage.BeginConverting(out, scratch.File("song.mp3"), 0);
    std::string reason;
    EXPECT_FALSE(stage.WaitConverted(reason));
    EXPECT_NE(reason.find("no sound file that FFmpeg reads"), std::string::npos) << reason;
    EXPECT_TRUE(stage.ConversionFailed());
    stage.Drop();
    EXPECT_TRUE(Names(out).empty());
}

}  // namespace
