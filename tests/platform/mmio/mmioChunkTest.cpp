// The mmio stand-in's chunk calls: descend with and without the find flags, ascend, create and size fixes.
#include <gtest/gtest.h>

#include "platform/mmio/mmio.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

class MmioChunks : public testing::Test {
protected:
    HMMIO OpenBytes(const Bytes& bytes, DWORD flags = MMIO_READ | MMIO_ALLOCBUF, LONG buffer = 0)
    {
        WriteFileBytes(m_path, bytes);
        MMIOINFO info{};
        info.cchBuffer = buffer;
        m_hmmio = mmioOpenA(m_path.c_str(), &info, flags);
        EXPECT_NE(m_hmmio, nullptr);
        return m_hmmio;
    }
    void TearDown() override
    {
        if (m_hmmio) {
            EXPECT_EQ(mmioClose(m_hmmio, 0), MMSYSERR_NOERROR);
        }
    }

    ScratchDir m_dir;
    std::string m_path = m_dir.File("chunks.riff");
    HMMIO m_hmmio = nullptr;
};

Bytes Sample()
{
    return Riff(Join({Chunk("JUNK", Ramp(5)),
                      Chunk("LIST", Join({Bytes{'I', 'N', 'F', 'O'}, Chunk("ICMT", Ramp(3))})),
                      Chunk("LIST", Join({Bytes{'a', 'd', 't', 'l'}, Chunk("labl", Ramp(4))})),
                      Chunk("data", Ramp(6))}),
                "TEST");
}

TEST_F(MmioChunks, DescendWithoutFlagsTakesTheNextChunk)
{
    HMMIO hmmio = OpenBytes(Sample());
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(hmmio, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.fccType, mmioFOURCC('T', 'E', 'S', 'T'));
    EXPECT_EQ(riff.dwDataOffset, 8u) << "the form type is at the data offset";
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 12) << "and the file stands after it";

    MMCKINFO junk{};
    ASSERT_EQ(mmioDescend(hmmio, &junk, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(junk.ckid, mmioFOURCC('J', 'U', 'N', 'K'));
    EXPECT_EQ(junk.cksize, 5u);
    EXPECT_EQ(junk.dwDataOffset, 20u);
    ASSERT_EQ(mmioAscend(hmmio, &junk, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(hmmio, 0, SEEK_CUR), 26) << "past the data and its pad byte";

    std::vector<FOURCC> ids;
    MMCKINFO ck{};
    while (mmioDescend(hmmio, &ck, &riff, 0) == MMSYSERR_NOERROR) {
        ids.push_back(ck.ckid);
        ASSERT_EQ(mmioAscend(hmmio, &ck, 0), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(ids, (std::vector<FOURCC>{FOURCC_LIST, FOURCC_LIST, mmioFOURCC('d', 'a', 't', 'a')}));
}

TEST_F(MmioChunks, FindFlagsSearchInsideTheParent)
{
    HMMIO hmmio = OpenBytes(Sample());
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('T', 'E', 'S', 'T');
    ASSERT_EQ(mmioDescend(hmmio, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);

    MMCKINFO list{};
    list.fccType = mmioFOURCC('a', 'd', 't', 'l');
    ASSERT_EQ(mmioDescend(hmmio, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    MMCKINFO label{};
    label.ckid = mmioFOURCC('l', 'a', 'b', 'l');
    ASSERT_EQ(mmioDescend(hmmio, &label, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(label.cksize, 4u);
    char bytes[8];
    EXPECT_EQ(mmioRead(hmmio, bytes, 8), 8) << "reads are not bounded by the chunk";

    // "data" comes after the LIST: searching inside the LIST must not find it.
    ASSERT_NE(mmioSeek(hmmio, static_cast<LONG>(list.dwDataOffset + 4), SEEK_SET), -1);
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(hmmio, &data, &list, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    ASSERT_NE(mmioSeek(hmmio, static_cast<LONG>(riff.dwDataOffset + 4), SEEK_SET), -1);
    EXPECT_EQ(mmioDescend(hmmio, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 6u);

    MMCKINFO other{};
    other.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_NE(mmioSeek(hmmio, 0, SEEK_SET), -1);
    EXPECT_EQ(mmioDescend(hmmio, &other, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
}

struct WalkCase {
    const char* name;
    Bytes body;
};

void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

class MmioWalkEnds : public testing::TestWithParam<WalkCase> {};

// Every walk over a bad body ends, without reading outside the parent, and finds nothing.
TEST_P(MmioWalkEnds, FindStopsWithChunkNotFound)
{
    ScratchDir dir;
    const std::string path = dir.File("walk.riff");
    // Bytes after the RIFF chunk hold a "want" chunk that must stay out of reach.
    const Bytes body = GetParam().body;
    WriteFileBytes(path, Join({Riff(body, "WAVE"), Chunk("want", Ramp(4))}));
    HMMIO hmmio = mmioOpenA(path.c_str(), nullptr, MMIO_READ);
    ASSERT_NE(hmmio, nullptr);
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(hmmio, &riff, nullptr, 0), MMSYSERR_NOERROR);
    MMCKINFO want{};
    want.ckid = mmioFOURCC('w', 'a', 'n', 't');
    EXPECT_EQ(mmioDescend(hmmio, &want, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    mmioClose(hmmio, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, MmioWalkEnds,
    testing::Values(WalkCase{"Empty", {}}, WalkCase{"ZeroSizedChunks", Join({Chunk("JUNK", {}), Chunk("JUNK", {}),
                                                                            Chunk("zero", {})})},
                    WalkCase{"SizeWrapsAround", Chunk("JUNK", Ramp(8), 0xFFFFFFFF)},
                    WalkCase{"SizeJustPastTheParent", Join({Chunk("JUNK", Ramp(4)), Chunk("JUNK", Ramp(4), 5)})},
                    WalkCase{"HalfAHeader", Bytes{'J', 'U', 'N', 'K', 1}},
                    WalkCase{"ListTooShortForItsType", Join({Chunk("LIST", Bytes{'I', 'N'}), Chunk("JUNK", {})})}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST_F(MmioChunks, ChunkRunningPastTheFileIsFoundButNotWalkedOver)
{
    HMMIO hmmio = OpenBytes(Join({Chunk("big ", Ramp(4), 1000000), Chunk("next", Ramp(2))}));
    MMCKINFO big{};
    big.ckid = mmioFOURCC('b', 'i', 'g', ' ');
    ASSERT_EQ(mmioDescend(hmmio, &big, nullptr, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(big.cksize, 1000000u) << "the size is the caller's to judge";
    ASSERT_NE(mmioSeek(hmmio, 0, SEEK_SET), -1);
    MMCKINFO next{};
    next.ckid = mmioFOURCC('n', 'e', 'x', 't');
    EXPECT_EQ(mmioDescend(hmmio, &next, nullptr, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    ASSERT_EQ(mmioAscend(hmmio, &big, 0), MMSYSERR_NOERROR);
    char byte;
    EXPECT_EQ(mmioRead(hmmio, &byte, 1), 0) << "past the end nothing is read";
}

TEST_F(MmioChunks, CreateAndAscendWriteTrueSizesAndPads)
{
    HMMIO hmmio = OpenBytes({}, MMIO_CREATE | MMIO_READWRITE | MMIO_ALLOCBUF, 16);
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioCreateChunk(hmmio, &riff, MMIO_CREATERIFF), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    MMCKINFO list{};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioCreateChunk(hmmio, &list, MMIO_CREATELIST), MMSYSERR_NOERROR);
    MMCKINFO odd{};
    odd.ckid = mmioFOURCC('o', 'd', 'd', ' ');
    odd.cksize = 100;  // wrong on purpose: the ascend corrects it
    ASSERT_EQ(mmioCreateChunk(hmmio, &odd, 0), MMSYSERR_NOERROR);
    const Bytes payload = Ramp(37);  // more than the 16-byte buffer
    ASSERT_EQ(mmioWrite(hmmio, reinterpret_cast<const char*>(payload.data()), 37), 37);
    ASSERT_EQ(mmioAscend(hmmio, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.cksize, 37u);
    ASSERT_EQ(mmioAscend(hmmio, &list, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(list.cksize, 4u + 8 + 38);
    MMCKINFO exact{};
    exact.ckid = mmioFOURCC('e', 'x', 'a', 'c');
    exact.cksize = 2;
    ASSERT_EQ(mmioCreateChunk(hmmio, &exact, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioWrite(hmmio, "ab", 2), 2);
    ASSERT_EQ(mmioAscend(hmmio, &exact, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(mmioAscend(hmmio, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioClose(hmmio, 0), MMSYSERR_NOERROR);
    m_hmmio = nullptr;

    const Bytes expected = Riff(Join({Chunk("LIST", Join({Bytes{'I', 'N', 'F', 'O'}, Chunk("odd ", payload)})),
                                      Chunk("exac", Bytes{'a', 'b'})}));
    EXPECT_EQ(ReadFileBytes(m_path), expected);
}

TEST_F(MmioChunks, ChunkCallsOnTheWrongKindOfFileFail)
{
    HMMIO hmmio = OpenBytes(Sample());
    MMCKINFO ck{};
    EXPECT_EQ(mmioCreateChunk(hmmio, &ck, 0), MMIOERR_CANNOTWRITE) << "read-only";
    ck.dwFlags = MMIO_DIRTY;
    EXPECT_EQ(mmioAscend(hmmio, &ck, 0), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(mmioDescend(hmmio, &ck, nullptr, MMIO_FINDCHUNK | MMIO_FINDRIFF), MMSYSERR_INVALFLAG);
    EXPECT_EQ(mmioDescend(nullptr, &ck, nullptr, 0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioAscend(nullptr, &ck, 0), MMSYSERR_INVALHANDLE);
}

TEST(MmioFourcc, CodesAreLittleEndianCharacters)
{
    EXPECT_EQ(mmioFOURCC('R', 'I', 'F', 'F'), 0x46464952u);
    EXPECT_EQ(mmioStringToFOURCCA("wave", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(mmioStringToFOURCCA("fmt", 0), mmioFOURCC('f', 'm', 't', ' '));
    EXPECT_EQ(mmioStringToFOURCCA("datafile", 0), mmioFOURCC('d', 'a', 't', 'a'));
}

}  // namespace
