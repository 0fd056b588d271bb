// The mmio stand-in's file calls: open modes and errors, reads, writes and seeks across the buffer, the buffer window.
#include <gtest/gtest.h>

#include "platform/mmio/mmio.h"
#include "tests/support/testFiles.h"
#include "tests/support/fileSizeLimit.h"
#include "tests/support/largeWave.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

constexpr LONG kBuffer = 64;

HMMIO OpenWithBuffer(const std::string& path, DWORD flags, LONG buffer = kBuffer)
{
    MMIOINFO info{};
    info.cchBuffer = buffer;
    return mmioOpenA(path.c_str(), &info, flags | MMIO_ALLOCBUF);
}

TEST(MmioOpen, FailuresSayWhy)
{
    ScratchDir dir;
    MMIOINFO info{};
    EXPECT_EQ(mmioOpenA(dir.File("absent").c_str(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
    EXPECT_EQ(mmioOpenA(dir.Path().c_str(), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN) << "a folder is not a file";
    EXPECT_EQ(mmioOpenA(dir.File("a/b").c_str(), &info, MMIO_CREATE | MMIO_READWRITE), nullptr);
    EXPECT_NE(info.wErrorRet, 0u);
    EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr);
    EXPECT_EQ(mmioOpenA(dir.File("x").c_str(), &info, MMIO_WRITE | MMIO_READWRITE), nullptr);
    EXPECT_EQ(info.wErrorRet, MMSYSERR_INVALFLAG);
    EXPECT_EQ(mmioClose(nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST(MmioOpen, FifosAndDevicesAreRefusedWithoutWaiting)
{
    ScratchDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_TRUE(MakeFifo(fifo));
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        for (DWORD flags : {MMIO_READ, MMIO_READWRITE, MMIO_CREATE | MMIO_WRITE}) {
            SCOPED_TRACE(path + " with flags " + std::to_string(flags));
            MMIOINFO info{};
            HMMIO opened = nullptr;
            EXPECT_TRUE(ReturnsWithoutWaitingOnFifo(fifo, [&] { opened = mmioOpenA(path.c_str(), &info, flags); }));
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
            if (opened)
                mmioClose(opened, 0);
        }
    }
}

TEST(MmioOpen, ReadingFindsANameOfAnotherCaseExactNamesFirst)
{
    ScratchDir dir;
    WriteFileBytes(dir.File("BGM.WAV"), {'u'});
    char byte = 0;
    HMMIO reader = OpenWithBuffer(dir.File("bgm.wav"), MMIO_READ);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(mmioRead(reader, &byte, 1), 1);
    EXPECT_EQ(byte, 'u');
    mmioClose(reader, 0);
    // Written names are taken as given, and from then on the exact name is read.
    HMMIO writer = OpenWithBuffer(dir.File("bgm.wav"), MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(mmioWrite(writer, "l", 1), 1);
    mmioClose(writer, 0);
    reader = OpenWithBuffer(dir.File("bgm.wav"), MMIO_READ);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(mmioRead(reader, &byte, 1), 1);
    EXPECT_EQ(byte, 'l');
    mmioClose(reader, 0);
    EXPECT_EQ(ReadFileBytes(dir.File("BGM.WAV")), Bytes{'u'});
}

TEST(MmioOpen, ModesAllowWhatTheySay)
{
    ScratchDir dir;
    const std::string path = dir.File("modes");
    WriteFileBytes(path, Ramp(10));
    char bytes[4];

    HMMIO reader = OpenWithBuffer(path, MMIO_READ);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(mmioWrite(reader, "ab", 2), -1);
    EXPECT_EQ(mmioRead(reader, bytes, 4), 4);
    EXPECT_EQ(mmioClose(reader, 0), MMSYSERR_NOERROR);

    HMMIO writer = OpenWithBuffer(path, MMIO_WRITE);  // an existing file, written in place
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(mmioRead(writer, bytes, 4), -1);
    ASSERT_EQ(mmioSeek(writer, 8, SEEK_SET), 8);
    EXPECT_EQ(mmioWrite(writer, "xyz", 3), 3);
    EXPECT_EQ(mmioClose(writer, 0), MMSYSERR_NOERROR);
    Bytes expected = Ramp(10);
    expected.resize(8);
    expected.insert(expected.end(), {'x', 'y', 'z'});
    EXPECT_EQ(ReadFileBytes(path), expected);

    HMMIO creator = OpenWithBuffer(path, MMIO_CREATE | MMIO_WRITE);
    ASSERT_NE(creator, nullptr);
    EXPECT_EQ(mmioClose(creator, 0), MMSYSERR_NOERROR);
    EXPECT_TRUE(ReadFileBytes(path).empty()) << "create empties the file";
}

TEST(MmioReadWrite, BytesCrossTheBufferBothWays)
{
    ScratchDir dir;
    const std::string path = dir.File("rw");
    const Bytes first = Ramp(1000, 1);
    HMMIO hmmio = OpenWithBuffer(path, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(hmmio, nullptr);
    ASSERT_EQ(mmioWrite(hmmio, reinterpret_cast<const char*>(first.data()), 1000), 1000);
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_END), 1000) << "the end counts bytes still in the buffer";
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 1000);
    ASSERT_EQ(mmioSeek(hmmio, 100, SEEK_SET), 100);
    ASSERT_EQ(mmioWrite(hmmio, "HELLO", 5), 5);
    ASSERT_EQ(mmioSeek(hmmio, -10, SEEK_CUR), 95);
    Bytes back(20);
    ASSERT_EQ(mmioRead(hmmio, reinterpret_cast<char*>(back.data()), 20), 20);
    EXPECT_EQ(std::string(back.begin() + 5, back.begin() + 10), "HELLO");
    EXPECT_EQ(back[0], first[95]);
    EXPECT_EQ(back[19], first[114]);

    ASSERT_EQ(mmioSeek(hmmio, 990, SEEK_SET), 990);
    Bytes tail(50, 0xEE);
    EXPECT_EQ(mmioRead(hmmio, reinterpret_cast<char*>(tail.data()), 50), 10) << "only up to the end";
    EXPECT_EQ(mmioRead(hmmio, reinterpret_cast<char*>(tail.data()), 50), 0);
    EXPECT_EQ(mmioSeek(hmmio, 5000, SEEK_SET), 5000) << "seeking past the end is allowed";
    EXPECT_EQ(mmioRead(hmmio, reinterpret_cast<char*>(tail.data()), 50), 0);
    EXPECT_EQ(mmioSeek(hmmio, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioSeek(hmmio, 0, 7), -1);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);

    Bytes expected = first;
    std::copy_n("HELLO", 5, expected.begin() + 100);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(MmioReadWrite, ReadsLargerThanTheBufferKeepTheWindowExact)
{
    ScratchDir dir;
    const std::string path = dir.File("large");
    const Bytes bytes = Ramp(1000, 9);
    WriteFileBytes(path, bytes);
    HMMIO hmmio = OpenWithBuffer(path, MMIO_READWRITE);
    ASSERT_NE(hmmio, nullptr);
    Bytes got(1000, 0xEE);
    char* to = reinterpret_cast<char*>(got.data());
    ASSERT_EQ(mmioRead(hmmio, to, 5), 5);
    ASSERT_EQ(mmioRead(hmmio, to + 5, 300), 300) << "the buffered rest, then past the buffer";
    ASSERT_EQ(mmioRead(hmmio, to + 305, 64), 64) << "exactly one buffer's worth";
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 369), Bytes(bytes.begin(), bytes.begin() + 369));
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 369);

    // The window taken after a long read stands at the next byte and holds the file's bytes.
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.lBufOffset, 369);
    ASSERT_EQ(info.pchNext, info.pchBuffer);
    ASSERT_EQ(info.pchEndRead - info.pchNext, kBuffer);
    EXPECT_EQ(Bytes(info.pchNext, info.pchEndRead), Bytes(bytes.begin() + 369, bytes.begin() + 369 + kBuffer));
    info.pchNext += 10;
    ASSERT_EQ(mmioSetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioRead(hmmio, to, 200), 200);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 200), Bytes(bytes.begin() + 379, bytes.begin() + 579));

    // Bytes stored and still in the buffer are read back by a long read, and reach the file.
    ASSERT_EQ(mmioSeek(hmmio, 600, SEEK_SET), 600);
    ASSERT_EQ(mmioWrite(hmmio, "STORED", 6), 6);
    ASSERT_EQ(mmioSeek(hmmio, 590, SEEK_SET), 590);
    ASSERT_EQ(mmioRead(hmmio, to, 30), 30);  // inside the buffer
    ASSERT_EQ(mmioSeek(hmmio, 520, SEEK_SET), 520);
    ASSERT_EQ(mmioRead(hmmio, to, 400), 400);
    EXPECT_EQ(std::string(got.begin() + 80, got.begin() + 86), "STORED");
    EXPECT_EQ(got[79], bytes[599]);
    EXPECT_EQ(got[86], bytes[606]);
    ASSERT_EQ(mmioWrite(hmmio, "END", 3), 3) << "a write right after a long read";

    // Near the end a long read delivers what is left, then nothing.
    ASSERT_EQ(mmioSeek(hmmio, 900, SEEK_SET), 900);
    EXPECT_EQ(mmioRead(hmmio, to, 500), 100);
    EXPECT_EQ(mmioRead(hmmio, to, 500), 0);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
    Bytes expected = bytes;
    std::copy_n("STORED", 6, expected.begin() + 600);
    std::copy_n("END", 3, expected.begin() + 920);
    EXPECT_EQ(ReadFileBytes(path), expected);
}

// Past 2 GiB: the 64-bit seek reaches every position and reads there; mmioSeek, whose LONG cannot tell
// such a position, says -1 and leaves the file where it was.
TEST(MmioSeek, PositionsPastTwoGiBAreReachedWithTheWideSeek)
{
    ScratchDir dir;
    LargeWave wave;
    wave.format = PcmWaveFormat(1, 8000, 8);
    wave.head = {1, 2, 3, 4};
    wave.dataBytes = 4;
    wave.trailing = 3 * kGiB;
    const std::string path = dir.File("big.wav");
    if (!WriteLargeWave(path, wave))
        GTEST_SKIP() << "the temporary folder cannot hold a sparse file of several GiB";
    const std::int64_t size = static_cast<std::int64_t>(DataOffsetOf(wave) + 4 + 3 * kGiB);
    HMMIO file = mmioOpenA(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fennic::mmio::Seek(file, 0, SEEK_END), size);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), -1);
    EXPECT_EQ(fennic::mmio::Seek(file, -(size - static_cast<std::int64_t>(DataOffsetOf(wave))), SEEK_CUR),
              static_cast<std::int64_t>(DataOffsetOf(wave)));
    EXPECT_EQ(mmioSeek(file, 0, SEEK_END), -1);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(DataOffsetOf(wave))) << "a refused seek moves nothing";
    char bytes[4] = {};
    EXPECT_EQ(mmioRead(file, bytes, 4), 4);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(fennic::mmio::Seek(file, size - 2, SEEK_SET), size - 2);
    EXPECT_EQ(mmioRead(file, bytes, 4), 2) << "the last two bytes of the hole";
    EXPECT_EQ(fennic::mmio::Seek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(fennic::mmio::Seek(file, INT64_MAX, SEEK_END), -1);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
}

TEST(MmioWindow, ReadingRefillsUntilTheEnd)
{
    ScratchDir dir;
    const std::string path = dir.File("window");
    const Bytes bytes = Ramp(300);
    WriteFileBytes(path, bytes);
    HMMIO hmmio = OpenWithBuffer(path, MMIO_READ);
    ASSERT_NE(hmmio, nullptr);
    ASSERT_EQ(mmioSeek(hmmio, 10, SEEK_SET), 10);

    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(info.pchNext, info.pchBuffer);
    EXPECT_EQ(info.lBufOffset, 10);
    EXPECT_EQ(info.pchEndRead - info.pchBuffer, kBuffer);
    EXPECT_EQ(info.cchBuffer, kBuffer);
    Bytes seen;
    int refills = 0;
    for (;;) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(hmmio, &info, MMIO_READ), MMSYSERR_NOERROR);
            if (info.pchNext == info.pchEndRead)
                break;
            ++refills;
        }
        seen.push_back(static_cast<BYTE>(*info.pchNext++));
    }
    EXPECT_EQ(seen, Bytes(bytes.begin() + 10, bytes.end()));
    EXPECT_EQ(refills, 4);
    ASSERT_EQ(mmioSetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 300);

    // A window taken part way: giving it back moves the file on by what was used.
    ASSERT_EQ(mmioSeek(hmmio, 50, SEEK_SET), 50);
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    info.pchNext += 7;
    ASSERT_EQ(mmioSetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    char next = 0;
    ASSERT_EQ(mmioRead(hmmio, &next, 1), 1);
    EXPECT_EQ(static_cast<BYTE>(next), bytes[57]);

    // A window that does not belong to the buffer is refused.
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    MMIOINFO stale = info;
    stale.pchNext = stale.pchBuffer + kBuffer + 1;
    EXPECT_EQ(mmioSetInfo(hmmio, &stale, 0), MMSYSERR_INVALPARAM);
    stale = info;
    stale.lBufOffset += 1;
    EXPECT_EQ(mmioSetInfo(hmmio, &stale, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(hmmio, &info, MMIO_WRITE), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(mmioAdvance(hmmio, &info, 0x77), MMSYSERR_INVALFLAG);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
}

TEST(MmioWindow, StoredBytesReachTheFileWhenDirty)
{
    ScratchDir dir;
    const std::string path = dir.File("stored");
    HMMIO hmmio = OpenWithBuffer(path, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(hmmio, nullptr);
    ASSERT_EQ(mmioWrite(hmmio, "head", 4), 4);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchEndWrite - info.pchBuffer, kBuffer);
    Bytes stored;
    for (int i = 0; i < 200; ++i) {
        if (info.pchNext == info.pchEndWrite) {
            info.dwFlags |= MMIO_DIRTY;
            ASSERT_EQ(mmioAdvance(hmmio, &info, MMIO_WRITE), MMSYSERR_NOERROR);
            EXPECT_EQ(info.dwFlags & MMIO_DIRTY, 0u);
            EXPECT_EQ(info.pchNext, info.pchBuffer);
        }
        *info.pchNext++ = static_cast<char>(i);
        stored.push_back(static_cast<BYTE>(i));
    }
    info.dwFlags |= MMIO_DIRTY;
    ASSERT_EQ(mmioSetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 204);
    ASSERT_EQ(mmioWrite(hmmio, "tail", 4), 4);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadFileBytes(path), Join({Bytes{'h', 'e', 'a', 'd'}, stored, Bytes{'t', 'a', 'i', 'l'}}));
}

TEST(MmioWindow, UndirtiedStoresAreNotWritten)
{
    ScratchDir dir;
    const std::string path = dir.File("clean");
    WriteFileBytes(path, Ramp(16));
    HMMIO hmmio = OpenWithBuffer(path, MMIO_READWRITE);
    ASSERT_NE(hmmio, nullptr);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    info.pchNext[0] = 'X';  // changed in the buffer without MMIO_DIRTY
    info.pchNext += 1;
    ASSERT_EQ(mmioSetInfo(hmmio, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadFileBytes(path), Ramp(16));
}

TEST(MmioWriteFailure, CloseReportsBytesThatCouldNotBeWritten)
{
    ScratchDir dir;
    const std::string path = dir.File("full");
    HMMIO hmmio = OpenWithBuffer(path, MMIO_CREATE | MMIO_WRITE, 4096);
    ASSERT_NE(hmmio, nullptr);
    FileSizeLimit limit(1000);
    const Bytes bytes = Ramp(2000);
    // Still in the buffer: the write itself succeeds, the failure shows at the close.
    ASSERT_EQ(mmioWrite(hmmio, reinterpret_cast<const char*>(bytes.data()), 2000), 2000);
    EXPECT_EQ(mmioClose(hmmio, 0), MMIOERR_CANNOTWRITE);
}

}  // namespace
