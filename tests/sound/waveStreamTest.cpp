// Streamed reads: WaveFileOpen, WaveFileSeekData and WaveFileRead in blocks, the end of the data and rewinds.
#include <gtest/gtest.h>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

class WaveStream : public testing::Test {
protected:
    void Open(const Bytes& file)
    {
        WriteFileBytes(m_path, file);
        ASSERT_EQ(WaveFileOpen(m_path.c_str(), &m_hmmio, &m_format, &m_riff), 0);
        ASSERT_EQ(WaveFileSeekData(&m_hmmio, &m_data, &m_riff), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(WaveFileClose(&m_hmmio, &m_format), 0);
        EXPECT_EQ(m_hmmio, nullptr);
        EXPECT_EQ(m_format, nullptr);
    }
    Bytes ReadAll(UINT block)
    {
        Bytes all;
        for (;;) {
            Bytes part(block);
            UINT got = 99;
            EXPECT_EQ(WaveFileRead(m_hmmio, block, part.data(), &m_data, &got), 0);
            all.insert(all.end(), part.begin(), part.begin() + got);
            if (got < block)
                return all;
        }
    }

    ScratchDir m_dir;
    std::string m_path = m_dir.File("stream.wav");
    HMMIO m_hmmio = nullptr;
    WAVEFORMATEX* m_format = nullptr;
    MMCKINFO m_riff{};
    MMCKINFO m_data{};
};

TEST_F(WaveStream, SmallBlocksDeliverTheDataThenZero)
{
    // Larger than the mmio buffer, so reads cross refills; the file also holds a chunk after "data".
    const Bytes samples = Ramp(20001);
    Open(Riff(Join({Chunk("fmt ", FormatHead(1, 1, 8000, 8)), Chunk("data", samples), Chunk("LIST", Ramp(30))})));
    EXPECT_EQ(m_data.cksize, samples.size());
    EXPECT_EQ(ReadAll(1000), samples);
    EXPECT_EQ(m_data.cksize, 0u);
    Bytes more(10);
    UINT got = 5;
    EXPECT_EQ(WaveFileRead(m_hmmio, 10, more.data(), &m_data, &got), 0);
    EXPECT_EQ(got, 0u);
}

TEST_F(WaveStream, BlocksLargerAndSmallerThanTheBufferFollowEachOther)
{
    // Blocks beyond the 8 KB mmio buffer go past it; each read must still start where the last ended,
    // whatever the buffer held, and a rewind must find the first sample again.
    const Bytes samples = Ramp(70001, 3);
    Open(Riff(Join({Chunk("fmt ", FormatHead(1, 1, 8000, 8)), Chunk("data", samples), Chunk("LIST", Ramp(30))})));
    for (int pass = 0; pass < 2; ++pass) {
        Bytes all;
        for (UINT block : {10u, 9000u, 3u, 20000u, 8191u, 8192u, 1u, 8193u, 100000u}) {
            Bytes part(block, 0xEE);
            UINT got = 0;
            ASSERT_EQ(WaveFileRead(m_hmmio, block, part.data(), &m_data, &got), 0);
            all.insert(all.end(), part.begin(), part.begin() + got);
        }
        EXPECT_EQ(all, samples);
        EXPECT_EQ(m_data.cksize, 0u);
        ASSERT_EQ(WaveFileSeekData(&m_hmmio, &m_data, &m_riff), 0);
    }
}

TEST_F(WaveStream, AskingForMoreThanRemainsDeliversTheRest)
{
    const Bytes samples = Ramp(300);
    Open(PcmFile(2, 44100, 16, samples));
    Bytes first(100);
    UINT got = 0;
    ASSERT_EQ(WaveFileRead(m_hmmio, 100, first.data(), &m_data, &got), 0);
    EXPECT_EQ(got, 100u);
    EXPECT_EQ(m_data.cksize, 200u);
    Bytes rest(1000, 0xEE);
    ASSERT_EQ(WaveFileRead(m_hmmio, 1000, rest.data(), &m_data, &got), 0);
    EXPECT_EQ(got, 200u);
    EXPECT_EQ(m_data.cksize, 0u);
    EXPECT_EQ(Bytes(rest.begin(), rest.begin() + 200), Bytes(samples.begin() + 100, samples.end()));
    EXPECT_EQ(rest[200], 0xEE) << "nothing is written past the bytes delivered";
}

TEST_F(WaveStream, SeekDataRewindsToTheFirstSample)
{
    const Bytes samples = Ramp(9000);
    Open(Riff(Join({Chunk("data", samples), Chunk("fmt ", FormatHead(1, 2, 22050, 16))})));
    const MMCKINFO first = m_data;
    EXPECT_EQ(ReadAll(4096), samples);
    ASSERT_EQ(WaveFileSeekData(&m_hmmio, &m_data, &m_riff), 0);
    EXPECT_EQ(m_data.cksize, first.cksize);
    EXPECT_EQ(m_data.dwDataOffset, first.dwDataOffset);
    EXPECT_EQ(ReadAll(777), samples);
}

TEST_F(WaveStream, DataEndingEarlyIsCorruptAndDeliversNothing)
{
    const Bytes samples = Ramp(50);
    Open(PcmFile(1, 8000, 8, samples));
    m_data.cksize = 20000;  // as if the file had been cut after it was positioned
    Bytes block(30000);
    UINT got = 7;
    EXPECT_EQ(WaveFileRead(m_hmmio, 30000, block.data(), &m_data, &got), WAVE_ERR_CORRUPT);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(m_data.cksize, 0u) << "the count drops before the copy";
}

TEST_F(WaveStream, OpenLeavesTheFileAfterTheFormatChunk)
{
    struct Case {
        const char* what;
        Bytes format;
        WORD cbSize;
        LONG after;  // file offset just past "fmt " and its pad byte
    } cases[] = {
        // A non-PCM "fmt " of 16 bytes: the count is not taken from the next chunk's header.
        {"non-PCM, 16 bytes", FormatHead(3, 1, 8000, 32), 0, 12 + 8 + 16},
        {"non-PCM, one extra byte and a pad", FormatEx(2, 1, 8000, 4, 256, {7}), 1, 12 + 8 + 19 + 1},
        {"PCM with a count it ignores", FormatEx(1, 2, 44100, 16, 4, {}), 0, 12 + 8 + 18},
        {"PCM of 17 bytes and a pad", Join({FormatHead(1, 1, 8000, 8), Bytes{5}}), 0, 12 + 8 + 17 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WaveFileClose(&m_hmmio, &m_format);
        WriteFileBytes(m_path, Riff(Join({Chunk("fmt ", c.format), Chunk("data", Ramp(8))})));
        ASSERT_EQ(WaveFileOpen(m_path.c_str(), &m_hmmio, &m_format, &m_riff), 0);
        EXPECT_EQ(mmioSeek(m_hmmio, 0, SEEK_CUR), c.after);
        EXPECT_EQ(m_format->cbSize, c.cbSize);
        EXPECT_EQ(GlobalSize(m_format), sizeof(WAVEFORMATEX) + c.cbSize);
        EXPECT_EQ(m_riff.ckid, FOURCC_RIFF);
        EXPECT_EQ(m_riff.dwDataOffset, 8u);
        ASSERT_EQ(WaveFileSeekData(&m_hmmio, &m_data, &m_riff), 0);
        EXPECT_EQ(mmioSeek(m_hmmio, 0, SEEK_CUR), c.after + 8) << "at the first sample";
        EXPECT_EQ(m_data.cksize, 8u);
    }
}

TEST(WaveStreamErrors, TruncatedDataIsRefusedBySeekData)
{
    ScratchDir dir;
    const std::string path = dir.File("cut.wav");
    WriteFileBytes(path, Riff(Join({Chunk("fmt ", FormatHead(1, 2, 44100, 16)), Chunk("data", Ramp(64), 64000)})));
    HMMIO hmmio = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    MMCKINFO data{};
    ASSERT_EQ(WaveFileOpen(path.c_str(), &hmmio, &format, &riff), 0);
    EXPECT_EQ(WaveFileSeekData(&hmmio, &data, &riff), WAVE_ERR_CORRUPT);
    EXPECT_EQ(WaveFileSeekData(&hmmio, &data, &riff), WAVE_ERR_CORRUPT);
    WaveFileClose(&hmmio, &format);
}

TEST(WaveStreamErrors, FailedOpenLeavesNothingBehind)
{
    ScratchDir dir;
    const std::string path = dir.File("bad.wav");
    WriteFileBytes(path, Riff(Chunk("fmt ", Join({FormatHead(2, 1, 8000, 4), Bytes{0xFF, 0xFF}}))));
    const std::size_t before = fennic::global_memory::LiveBlocks();
    HMMIO hmmio = reinterpret_cast<HMMIO>(1);
    WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(1);
    MMCKINFO riff{};
    EXPECT_EQ(WaveFileOpen(path.c_str(), &hmmio, &format, &riff), WAVE_ERR_FORMAT);
    EXPECT_EQ(hmmio, nullptr);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(fennic::global_memory::LiveBlocks(), before);
    EXPECT_EQ(WaveFileClose(&hmmio, &format), 0) << "closing nothing is harmless";
}

}  // namespace
