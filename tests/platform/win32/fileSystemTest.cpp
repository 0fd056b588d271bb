// File names found whatever their letter case, and opens that refuse what is not a regular file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/fileSystem.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

TEST(NameCase, ExactNamesWinThenTheFirstInByteOrderThatDiffersOnlyInCase)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;  // a name ending in '/' is a folder
        std::string asked;
        std::string found;  // relative to the scratch folder
    } cases[] = {
        {"the exact name", {"s00.pcx", "S00.PCX"}, "s00.pcx", "s00.pcx"},
        {"another case only", {"S00.PCX"}, "s00.pcx", "S00.PCX"},
        {"upper case asked, lower case there", {"bgm.wav"}, "BGM.WAV", "bgm.wav"},
        {"several: the first in byte order", {"s00.PCX", "s00.pcx", "S00.pcx", "S00.PCX"}, "S00.Pcx", "S00.PCX"},
        {"an exact folder wins over a file", {"bgm.wav/", "BGM.WAV"}, "bgm.wav", "bgm.wav"},
        {"a folder of another case is taken too", {"BGM.WAV/"}, "bgm.wav", "BGM.WAV"},
        {"other letters are no match", {"s01.pcx", "s00.pcxx"}, "s00.pcx", "s00.pcx"},
        {"only ASCII letters fold", {"\xC3\x89t\xC3\xA9.pcx"}, "\xC3\xA9t\xC3\xA9.pcx", "\xC3\xA9t\xC3\xA9.pcx"},
        {"in a folder", {"sub/", "sub/BGM.WAV"}, "sub/bgm.wav", "sub/BGM.WAV"},
        {"the folder's own case is not matched", {"sub/", "sub/bgm.wav"}, "SUB/bgm.wav", "SUB/bgm.wav"},
        {"nothing there", {}, "bgm.wav", "bgm.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        for (const std::string& file : c.files) {
            if (file.back() == '/')
                std::filesystem::create_directory(dir.File(file));
            else
                WriteFileBytes(dir.File(file), {1});
        }
        EXPECT_EQ(win32::ResolveNameCase(dir.File(c.asked)), dir.File(c.found));
    }
}

TEST(NameCase, NamesWithoutAFolderAreLookedUpInTheWorkingFolder)
{
    ScratchDir dir;
    WriteFileBytes(dir.File("BGM.WAV"), {1});
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    EXPECT_EQ(win32::ResolveNameCase("bgm.wav"), "BGM.WAV");
    EXPECT_EQ(win32::ResolveNameCase("s00.pcx"), "s00.pcx");
    EXPECT_EQ(win32::ResolveNameCase(""), "");
    EXPECT_EQ(win32::ResolveNameCase(".."), "..");
    std::filesystem::current_path(before);
    EXPECT_EQ(win32::ResolveNameCase("/"), "/");
}

TEST(RegularFileOpen, RefusesFoldersFifosAndDevicesWithoutWaiting)
{
    ScratchDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_TRUE(MakeFifo(fifo));
    struct Case {
        const char* what;
        std::string path;
        int flags;
        int error;
        const char* text;  // as a message says it
    } cases[] = {
        {"a FIFO without a writer", fifo, O_RDONLY, EINVAL, "it is not a regular file"},
        {"a FIFO without a reader", fifo, O_WRONLY, ENXIO, "it cannot be opened (No such device or address)"},
        {"a device", "/dev/null", O_RDONLY, EINVAL, "it is not a regular file"},
        {"a device, for writing", "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, EINVAL, "it is not a regular file"},
        {"a folder", dir.Path().string(), O_RDONLY, EISDIR, "it is a folder"},
        {"nothing", dir.File("missing"), O_RDONLY, ENOENT, "it cannot be opened (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int fd = 0, error = 0;
        EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(fifo, [&] { fd = win32::OpenRegularFile(c.path.c_str(), c.flags, &error); }));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(win32::OpenErrorText(error), c.text);
    }
}

TEST(RegularFileOpen, ARegularFileOpensBlockingAndClosedOnExec)
{
    ScratchDir dir;
    WriteFileBytes(dir.File("data"), {1, 2, 3});
    int error = 0;
    int fd = win32::OpenRegularFile(dir.File("data").c_str(), O_RDONLY, &error);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
}

}  // namespace
}  // namespace fennic::test
