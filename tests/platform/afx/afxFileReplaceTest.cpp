// Writing beside the target and renaming into place: the old file or the whole new one, with its
// permissions, and nothing left behind whatever fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afx/afxFileReplace.h"
#include "tests/support/readOnlyFolder.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::string> Names(const ScratchDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

BOOL Replace(const std::string& target, const std::string& text, BOOL waitForDisk = TRUE)
{
    CFileReplacement replacement;
    return replacement.Begin(target.c_str()) && replacement.File().Write(text.data(), static_cast<UINT>(text.size())) &&
           replacement.Commit(waitForDisk);
}

class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(CFileReplacementTest, ANewFileHasThePermissionsOfAPlainCreate)
{
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        ScratchDir dir;
        UmaskScope umask(mask);
        ASSERT_TRUE(Replace(dir.File("new.bin"), "fresh"));
        EXPECT_EQ(ModeOf(dir.File("new.bin")), 0666u & ~mask);
        EXPECT_EQ(ReadFileBytes(dir.File("new.bin")), (Bytes{'f', 'r', 'e', 's', 'h'}));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"new.bin"});
    }
}

// Without the wait for the disk (a capture's frames) the file still takes the name whole, with the bits
// of the file it replaces.
TEST(CFileReplacementTest, WithoutWaitingForTheDiskTheFileStillTakesTheNameWhole)
{
    ScratchDir dir;
    ASSERT_TRUE(Replace(dir.File("frame.png"), "old"));
    ASSERT_EQ(::chmod(dir.File("frame.png").c_str(), 0640), 0);
    ASSERT_TRUE(Replace(dir.File("frame.png"), "newer", FALSE));
    EXPECT_EQ(ReadFileBytes(dir.File("frame.png")), (Bytes{'n', 'e', 'w', 'e', 'r'}));
    EXPECT_EQ(ModeOf(dir.File("frame.png")), 0640u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"frame.png"});
}

TEST(CFileReplacementTest, AReplacedFileKeepsItsPermissionBits)
{
    UmaskScope umask(022);
    for (unsigned mode : {0640u, 0600u, 0444u, 0755u, 0604u}) {
        SCOPED_TRACE(mode);
        ScratchDir dir;
        const std::string path = dir.File("kept.bin");
        WriteFileBytes(path, {1, 2, 3});
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(Replace(path, "new"));
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(ReadFileBytes(path), (Bytes{'n', 'e', 'w'}));
        EXPECT_EQ(Names(dir), std::vector<std::string>{"kept.bin"});
    }
}

// Every failure leaves the old file as it was and no temporary file.
TEST(CFileReplacementTest, FailuresLeaveTheOldFileAndNothingElse)
{
    ScratchDir dir;
    const Bytes old = {'o', 'l', 'd'};
    const std::string kept = dir.File("kept.bin");
    WriteFileBytes(kept, old);
    std::filesystem::create_directories(dir.File("folder.bin/inside"));

    struct Case {
        const char* what;
        std::string target;
        int error;
    };
    const Case cases[] = {
        {"the target is a folder", dir.File("folder.bin"), EISDIR},
        {"the folder is missing", dir.File("missing/x.bin"), ENOENT},
        {"no name", "", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFileReplacement replacement;
        EXPECT_FALSE(replacement.Begin(c.target.c_str()));
        EXPECT_EQ(replacement.GetErrorNumber(), c.error);
        EXPECT_FALSE(replacement.Commit());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.bin/inside")));

    {
        // Written in full, then abandoned (or forgotten: the destructor abandons it).
        CFileReplacement abandoned;
        ASSERT_TRUE(abandoned.Begin(kept.c_str()));
        ASSERT_TRUE(abandoned.File().Write("new bytes", 9));
        abandoned.Abandon();
        CFileReplacement forgotten;
        ASSERT_TRUE(forgotten.Begin(kept.c_str()));
        ASSERT_TRUE(forgotten.File().Write("new bytes", 9));
    }
    {
        // The target turns into a folder while the new file is written: the rename is refused.
        const std::string late = dir.File("late.bin");
        CFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(late.c_str()));
        ASSERT_TRUE(replacement.File().Write("x", 1));
        std::filesystem::create_directories(late + "/inside");
        EXPECT_FALSE(replacement.Commit());
        EXPECT_TRUE(replacement.FailedInPlace());
        EXPECT_EQ(replacement.GetErrorNumber(), EISDIR);
        EXPECT_TRUE(std::filesystem::is_directory(late + "/inside"));
        std::filesystem::remove_all(late);
    }
    EXPECT_EQ(ReadFileBytes(kept), old);
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"folder.bin", "kept.bin"}));
}

TEST(CFileReplacementTest, AFolderThatTakesNoFilesIsRefusedAndTheOldFileStays)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("locked"));
    const std::string path = dir.File("locked/kept.bin");
    WriteFileBytes(path, {'o', 'l', 'd'});
    {
        ReadOnlyFolder locked(dir.File("locked"));
        if (!locked.Holds())
            GTEST_SKIP() << "this user can write in any folder";
        CFileReplacement replacement;
        EXPECT_FALSE(replacement.Begin(path.c_str()));
        EXPECT_EQ(replacement.GetErrorNumber(), EACCES);
    }
    EXPECT_EQ(ReadFileBytes(path), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("locked")), {}), 1);
}

// Writers with file layers of their own write the temporary file by its name; names near the
// longest a folder takes still get a temporary name beside them.
TEST(CFileReplacementTest, TheTemporaryFileCanBeWrittenByNameAndLongNamesFit)
{
    ScratchDir dir;
    for (std::size_t length : {std::size_t{1}, std::size_t{200}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string path = dir.File(std::string(length, 'n'));
        CFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(path.c_str())) << replacement.GetErrorNumber();
        EXPECT_EQ(std::filesystem::path(replacement.GetTemporaryName()).parent_path(), dir.Path());
        {
            std::ofstream out(replacement.GetTemporaryName(), std::ios::binary | std::ios::trunc);
            out << "by name";
        }
        ASSERT_TRUE(replacement.Commit());
        EXPECT_EQ(ReadFileBytes(path), (Bytes{'b', 'y', ' ', 'n', 'a', 'm', 'e'}));
        std::filesystem::remove(path);
        EXPECT_TRUE(Names(dir).empty());
    }
}

// The id of a process that has ended: a child that exits at once, reaped.
long EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

// A run that was killed leaves its temporary file; the next run that writes there removes it, and
// leaves those of running processes and any other file alone.
TEST(CFileReplacementTest, TemporaryFilesOfEndedRunsAreRemovedByTheNextWrite)
{
    ScratchDir dir;
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = "1";  // init, always there
    const std::vector<std::string> stale = {"show.pcx.~" + ended + "-0.tmp", "show.pcx.~" + ended + "-17.tmp",
                                            "bgm.wav.~" + ended + "-3.tmp", "a.~b.~" + ended + "-2.tmp"};
    const std::vector<std::string> kept = {"show.pcx.~" + running + "-0.tmp", "show.pcx.~" + ended + "-0.tmp.keep",
                                           "show.pcx.~" + ended + ".tmp", "show.pcx.~x-1.tmp", "notes.txt"};
    for (const std::string& name : stale)
        WriteFileBytes(dir.File(name), {'o', 'l', 'd'});
    for (const std::string& name : kept)
        WriteFileBytes(dir.File(name), {'m', 'i', 'n', 'e'});
    std::filesystem::create_directory(dir.File("folder.~" + ended + "-5.tmp"));

    ASSERT_TRUE(Replace(dir.File("show.pcx"), "new"));
    std::vector<std::string> expected = kept;
    expected.push_back("folder.~" + ended + "-5.tmp");
    expected.push_back("show.pcx");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(dir), expected);
}

// Several files take their names together: each is finished (every write answered) before any is renamed.
TEST(CFileReplacementTest, AFinishedFileIsRenamedByCommitAlone)
{
    ScratchDir dir;
    WriteFileBytes(dir.File("kept.bin"), {'o', 'l', 'd'});
    CFileReplacement first, second;
    ASSERT_TRUE(first.Begin(dir.File("kept.bin").c_str()));
    ASSERT_TRUE(first.File().Write("new", 3));
    ASSERT_TRUE(first.Finish());
    EXPECT_FALSE(first.File().IsOpen());
    EXPECT_EQ(ReadFileBytes(dir.File("kept.bin")), (Bytes{'o', 'l', 'd'})) << "not renamed yet";
    ASSERT_TRUE(second.Begin(dir.File("other.bin").c_str()));
    second.Abandon();
    first.Abandon();
    EXPECT_EQ(Names(dir), std::vector<std::string>{"kept.bin"}) << "an abandoned finished file is removed";

    ASSERT_TRUE(first.Begin(dir.File("kept.bin").c_str()));
    ASSERT_TRUE(first.File().Write("new", 3));
    ASSERT_TRUE(first.Finish());
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(ReadFileBytes(dir.File("kept.bin")), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(Names(dir), std::vector<std::string>{"kept.bin"});
}

}  // namespace
}  // namespace fennic::test
