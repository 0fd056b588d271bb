// One writer per folder: a second process is refused while the first holds the lock, and the lock goes
// with its holder however it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/folderLock.h"
#include "tests/support/lockHolder.h"
#include "tests/support/testFiles.h"

namespace {

using fennic::test::LockHolder;
using fennic::test::ScratchDir;
using lumivane::tools::WriteLock;

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(WriteLock, ASecondProcessIsRefusedAtOnceWithTheFolderAndTheHolderNamed)
{
    ScratchDir dir;
    LockHolder first(fennic::test::FolderOf(dir.Path().string()));
    ASSERT_TRUE(first.Holding());

    WriteLock second;
    std::string error;
    EXPECT_FALSE(second.HoldFolder(dir.Path().string(), &error));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(error, "the folder \"" + dir.Path().string() + "\" is being written by another run (process " +
                         std::to_string(first.Pid()) + "); wait until it ends, or choose another folder");
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{".lumivane.lock"});
}

TEST(WriteLock, ALockLeftByAKilledRunIsTakenOver)
{
    ScratchDir dir;
    LockHolder first(fennic::test::FolderOf(dir.Path().string()));
    ASSERT_TRUE(first.Holding());
    first.Kill();
    // The killed run could not remove its lock file; the lock on it went with the process.
    ASSERT_TRUE(std::filesystem::exists(dir.File(".lumivane.lock")));

    WriteLock next;
    std::string error;
    EXPECT_TRUE(next.HoldFolder(dir.Path().string(), &error)) << error;
    LockHolder third(fennic::test::FolderOf(dir.Path().string()));
    EXPECT_FALSE(third.Holding());
    next.Release();
    EXPECT_TRUE(Names(dir.Path()).empty()) << "a lock released cleanly leaves no file";
    LockHolder fourth(fennic::test::FolderOf(dir.Path().string()));
    EXPECT_TRUE(fourth.Holding());
}

// Two holders in one process are two writers as well (a run's capture and export, or a test beside a run).
TEST(WriteLock, TwoLocksOfOneProcessOnOneTargetExcludeEachOther)
{
    ScratchDir dir;
    const std::string video = dir.File("show.mp4");
    WriteLock one, two, folder;
    std::string error;
    ASSERT_TRUE(one.HoldFile(video, &error)) << error;
    EXPECT_EQ(one.LockPath(), dir.File(".show.mp4.lumivane.lock"));
    EXPECT_FALSE(two.HoldFile(video, &error));
    EXPECT_NE(error.find("\"" + video + "\" is being written by another run"), std::string::npos) << error;
    EXPECT_NE(error.find("choose another name"), std::string::npos) << error;
    // A file's lock leaves the rest of its folder free.
    EXPECT_TRUE(folder.HoldFolder(dir.Path().string(), &error)) << error;
    one.Release();
    EXPECT_TRUE(two.HoldFile(video, &error)) << error;
}

// A folder that takes no file cannot be written by anyone; the lock leaves saying so to the writer's checks.
TEST(WriteLock, AFolderThatTakesNoFileIsLeftToTheWritersOwnChecks)
{
    WriteLock lock;
    std::string error;
    EXPECT_TRUE(lock.HoldFolder("/proc/self", &error)) << error;
    EXPECT_FALSE(lock.Held());
    EXPECT_TRUE(error.empty());
}

}  // namespace
