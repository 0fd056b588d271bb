// WaveFileCopyExtraChunks and WaveFileCopyChunk: which chunks are carried over, and bad sizes.
#include <gtest/gtest.h>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

// Opens the input with WaveFileOpen, copies its extra chunks into a fresh file and returns that file's bytes.
Bytes CopyExtras(const Bytes& input, int* result)
{
    ScratchDir dir;
    const std::string in = dir.File("in.wav");
    const std::string out = dir.File("out.riff");
    WriteFileBytes(in, input);
    HMMIO hmmioIn = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    EXPECT_EQ(WaveFileOpen(in.c_str(), &hmmioIn, &format, &riff), 0);
    HMMIO hmmioOut = mmioOpenA(out.c_str(), nullptr, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF);
    EXPECT_NE(hmmioOut, nullptr);
    const std::size_t blocks = fennic::global_memory::LiveBlocks();
    MMCKINFO scratch{};
    *result = WaveFileCopyExtraChunks(&hmmioIn, &scratch, &riff, &hmmioOut);
    EXPECT_EQ(fennic::global_memory::LiveBlocks(), blocks);
    EXPECT_EQ(mmioSeek(hmmioIn, 0, SEEK_CUR), static_cast<LONG>(riff.dwDataOffset + 4)) << "input rewound";
    WaveFileClose(&hmmioIn, &format);
    EXPECT_EQ(mmioClose(hmmioOut, 0), MMSYSERR_NOERROR);
    return ReadFileBytes(out);
}

TEST(WaveCopy, OnlyDispAndPlaylistChunksAreCopied)
{
    const Bytes disp = Chunk("DISP", Ramp(5));  // odd: its pad byte comes along
    const Bytes plst = Chunk("plst", Ramp(12));
    const Bytes input = Riff(Join({Chunk("fmt ", FormatHead(1, 1, 8000, 8)), Chunk("PAD ", Ramp(6)), disp,
                                   Chunk("LIST", Join({Bytes{'I', 'N', 'F', 'O'}, Chunk("DISP", Ramp(2))})),
                                   Chunk("data", Ramp(9)), plst, Chunk("JUNK", Ramp(3))}));
    int result = -1;
    EXPECT_EQ(CopyExtras(input, &result), Join({disp, plst}));
    EXPECT_EQ(result, 0);
}

TEST(WaveCopy, OversizedChunksAreNotCopiedAndTheWalkEnds)
{
    int result = -1;
    // A "DISP" that claims to run past the RIFF chunk ends the walk.
    Bytes input = Riff(Join({Chunk("fmt ", FormatHead(1, 1, 8000, 8)), Chunk("DISP", Ramp(4), 0x7FFFFFF0),
                             Chunk("plst", Ramp(4))}));
    EXPECT_TRUE(CopyExtras(input, &result).empty());
    EXPECT_EQ(result, 0);
    // A RIFF size far past the file lets a huge "DISP" through the walk; the copy refuses it without
    // allocating its size.
    input = Riff(Join({Chunk("fmt ", FormatHead(1, 1, 8000, 8)), Chunk("DISP", Ramp(4), 0x7FFFFFF0)}), "WAVE",
                 0xFFFFFFF0);
    EXPECT_TRUE(CopyExtras(input, &result).empty());
}

TEST(WaveCopy, CopyChunkCopiesTheChunkTheInputStandsIn)
{
    ScratchDir dir;
    const std::string in = dir.File("in.riff");
    const std::string out = dir.File("out.riff");
    const Bytes chunk = Chunk("abcd", Ramp(33));
    WriteFileBytes(in, chunk);
    HMMIO hmmioIn = mmioOpenA(in.c_str(), nullptr, MMIO_READ);
    HMMIO hmmioOut = mmioOpenA(out.c_str(), nullptr, MMIO_CREATE | MMIO_WRITE);
    ASSERT_TRUE(hmmioIn && hmmioOut);
    MMCKINFO ck{};
    ASSERT_EQ(mmioDescend(hmmioIn, &ck, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_TRUE(WaveFileCopyChunk(hmmioIn, hmmioOut, &ck));
    ck.cksize = 1000;  // more than the input holds
    ASSERT_NE(mmioSeek(hmmioIn, 8, SEEK_SET), -1);
    EXPECT_FALSE(WaveFileCopyChunk(hmmioIn, hmmioOut, &ck));
    EXPECT_FALSE(WaveFileCopyChunk(hmmioIn, hmmioOut, nullptr));
    mmioClose(hmmioIn, 0);
    EXPECT_EQ(mmioClose(hmmioOut, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(ReadFileBytes(out), chunk);
}

}  // namespace
