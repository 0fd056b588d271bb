// The framework's file class: opening, reading to the end, writing, seeking and the errors it reports.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/afx/afxFile.h"
#include "tests/support/testFiles.h"

namespace fennic::test {
namespace {

TEST(CFileTest, OpeningWhatIsNoFileFailsAndSaysWhy)
{
    ScratchDir scratch;
    struct Case {
        const char* what;
        std::string path;
        UINT flags;
        int error;
    } cases[] = {
        {"a missing file", scratch.File("missing.bin"), CFile::modeRead, ENOENT},
        {"a folder, for reading", scratch.Path().string(), CFile::modeRead, EISDIR},
        {"a folder, for writing", scratch.Path().string(), CFile::modeWrite | CFile::modeCreate, EISDIR},
        {"a file in a missing folder", scratch.File("no/such/file.bin"), CFile::modeWrite | CFile::modeCreate,
         ENOENT},
        {"a taken name, for a new file", scratch.File("taken.bin"), CFile::modeWrite | CFile::modeCreateNew, EEXIST},
    };
    WriteFileBytes(scratch.File("taken.bin"), {7});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFile file;
        EXPECT_FALSE(file.Open(c.path.c_str(), c.flags));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetErrorNumber(), c.error);
    }
    EXPECT_EQ(ReadFileBytes(scratch.File("taken.bin")), std::vector<std::uint8_t>{7});
}

// A FIFO or a device named as a file neither hangs the open nor opens: only regular files are files.
TEST(CFileTest, FifosAndDevicesAreRefusedWithoutWaiting)
{
    ScratchDir scratch;
    const std::string fifo = scratch.File("pipe");
    ASSERT_TRUE(MakeFifo(fifo));
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        for (UINT flags : {UINT(CFile::modeRead), UINT(CFile::modeWrite | CFile::modeCreate)}) {
            SCOPED_TRACE(path + (flags == CFile::modeRead ? " for reading" : " for writing"));
            CFile file;
            BOOL opened = TRUE;
            EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(fifo, [&] { opened = file.Open(path.c_str(), flags); }));
            EXPECT_FALSE(opened);
            EXPECT_FALSE(file.IsOpen());
            EXPECT_NE(file.GetErrorNumber(), 0);
        }
    }
}

// Names read may differ in letter case from the file's, as on the system the library was written for;
// names written are taken as given.
TEST(CFileTest, ReadingFindsANameOfAnotherCaseWritingDoesNot)
{
    ScratchDir scratch;
    WriteFileBytes(scratch.File("S00.PCX"), {'u'});
    WriteFileBytes(scratch.File("s00.PCX"), {'m'});
    char byte = 0;
    {
        CFile file;
        ASSERT_TRUE(file.Open(scratch.File("s00.pcx").c_str(), CFile::modeRead));
        EXPECT_EQ(file.Read(&byte, 1), 1u);
        EXPECT_EQ(byte, 'u');  // "S00.PCX" comes first in byte order
        ASSERT_TRUE(file.Open(scratch.File("s00.PCX").c_str(), CFile::modeRead));
        EXPECT_EQ(file.Read(&byte, 1), 1u);
        EXPECT_EQ(byte, 'm');  // the exact name wins
    }
    CFile file;
    ASSERT_TRUE(file.Open(scratch.File("s00.pcx").c_str(), CFile::modeWrite | CFile::modeCreate));
    EXPECT_TRUE(file.Write("w", 1));
    file.Close();
    EXPECT_EQ(ReadFileBytes(scratch.File("S00.PCX")), std::vector<std::uint8_t>{'u'});
    EXPECT_EQ(ReadFileBytes(scratch.File("s00.pcx")), std::vector<std::uint8_t>{'w'});
}

TEST(CFileTest, WrittenBytesReadBackAndReadsStopAtTheEnd)
{
    ScratchDir scratch;
    const std::string path = scratch.File("data.bin");
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeWrite | CFile::modeCreate | CFile::typeBinary));
        EXPECT_TRUE(file.Write("0123456789", 10));
        EXPECT_EQ(file.GetLength(), 10);
        EXPECT_TRUE(file.Close());
        EXPECT_TRUE(file.Close());  // a closed file closes again quietly
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    char buffer[16] = {};
    EXPECT_EQ(file.Seek(-4, CFile::end), 6);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);  // fewer than asked at the end
    EXPECT_EQ(std::memcmp(buffer, "6789", 4), 0);
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.GetErrorNumber(), 0);  // the end is no error
    EXPECT_EQ(file.Seek(2, CFile::begin), 2);
    EXPECT_EQ(file.Seek(3, CFile::current), 5);
    EXPECT_EQ(file.Read(buffer, 2), 2u);
    EXPECT_EQ(std::memcmp(buffer, "56", 2), 0);
    // A seek before the start fails and leaves the position where it was.
    EXPECT_EQ(file.Seek(-100, CFile::current), -1);
    EXPECT_EQ(file.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '7');
    // A file opened for reading takes no writes.
    EXPECT_FALSE(file.Write("x", 1));
}

TEST(CFileTest, CreatingEmptiesAnExistingFileAndRenameAndRemoveWork)
{
    ScratchDir scratch;
    const std::string first = scratch.File("first.bin");
    const std::string second = scratch.File("second.bin");
    WriteFileBytes(first, std::vector<std::uint8_t>(100, 7));
    {
        CFile file;
        ASSERT_TRUE(file.Open(first.c_str(), CFile::modeWrite | CFile::modeCreate));
        EXPECT_EQ(file.GetLength(), 0);
    }
    EXPECT_TRUE(CFile::Rename(first.c_str(), second.c_str()));
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(CFile::Remove(second.c_str()));
    EXPECT_FALSE(CFile::Remove(second.c_str()));
    EXPECT_FALSE(CFile::Rename(first.c_str(), second.c_str()));
}

TEST(CFileTest, AClosedFileRefusesEverything)
{
    CFile file;
    char byte = 0;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_FALSE(file.Write(&byte, 1));
    EXPECT_EQ(file.Seek(0, CFile::begin), -1);
    EXPECT_EQ(file.GetLength(), -1);
}

}  // namespace
}  // namespace fennic::test
