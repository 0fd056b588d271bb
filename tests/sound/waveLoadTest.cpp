// WaveFileLoad over a table of hand-made files: formats, chunk orders, pads and broken files.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

struct LoadCase {
    const char* name;
    Bytes file;
    int result;
    WORD tag = 1;
    WORD channels = 0;
    WORD bits = 0;
    Bytes extra;  // the bytes after cbSize in the format block
    Bytes data;
};

Bytes ExtensibleExtra()
{
    Bytes extra;
    Put16(extra, 24);       // valid bits
    Put32(extra, 0x3);      // front left and right
    Put32(extra, 0x00000001);  // sub-format PCM
    Put16(extra, 0x0000);
    Put16(extra, 0x0010);
    for (std::uint8_t b : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        extra.push_back(b);
    return extra;
}

std::vector<LoadCase> Cases()
{
    const Bytes s8 = Ramp(11);
    const Bytes s16 = Ramp(40);
    const Bytes s24 = Ramp(36);
    const Bytes adpcmExtra = Join({Bytes{0xF4, 0x01, 0x07, 0x00}, Ramp(28)});
    const Bytes pcm16 = FormatHead(1, 2, 44100, 16);
    std::vector<LoadCase> cases = {
        {"Pcm8Mono", PcmFile(1, 8000, 8, s8), 0, 1, 1, 8, {}, s8},
        {"Pcm16Stereo", PcmFile(2, 44100, 16, s16), 0, 1, 2, 16, {}, s16},
        {"Pcm24Stereo", PcmFile(2, 48000, 24, s24), 0, 1, 2, 24, {}, s24},
        {"AdpcmWithExtraBytes",
         Riff(Join({Chunk("fmt ", FormatEx(2, 1, 22050, 4, 512, adpcmExtra)), Chunk("fact", Ramp(4)),
                    Chunk("data", s16)})),
         0, 2, 1, 4, adpcmExtra, s16},
        {"NonPcmWithTwoExtraBytes", Riff(Join({Chunk("fmt ", FormatEx(0x31, 1, 8000, 0, 65, {0x40, 0x01})),
                                               Chunk("data", s8)})),
         0, 0x31, 1, 0, {0x40, 0x01}, s8},
        {"Extensible", Riff(Join({Chunk("fmt ", FormatEx(0xFFFE, 2, 48000, 24, 6, ExtensibleExtra())),
                                  Chunk("data", s24)})),
         0, 0xFFFE, 2, 24, ExtensibleExtra(), s24},
        {"ListAndJunkBeforeFormat", Riff(Join({Chunk("LIST", Join({Bytes{'I', 'N', 'F', 'O'},
                                                                    Chunk("INAM", Bytes{'t', 'u', 'n', 'e', 0})})),
                                               Chunk("JUNK", Bytes(28, 0)), Chunk("fmt ", pcm16),
                                               Chunk("data", s16)})),
         0, 1, 2, 16, {}, s16},
        {"FormatAcrossTheBufferEdge", Riff(Join({Chunk("JUNK", Bytes(8170, 0)), Chunk("fmt ", pcm16),
                                                 Chunk("data", s16)})),
         0, 1, 2, 16, {}, s16},
        {"DataBeforeFormat", Riff(Join({Chunk("data", s16), Chunk("fmt ", pcm16)})), 0, 1, 2, 16, {}, s16},
        {"OddChunksWithPadBytes", Riff(Join({Chunk("JUNK", Ramp(3)), Chunk("data", s8), Chunk("zero", {}),
                                             Chunk("fmt ", FormatHead(1, 1, 8000, 8))})),
         0, 1, 1, 8, {}, s8},
        {"PcmIgnoresCbSize", Riff(Join({Chunk("fmt ", FormatEx(1, 2, 44100, 16, 4, {9, 9, 9})),
                                        Chunk("data", s16)})),
         0, 1, 2, 16, {}, s16},
        {"NonPcmSixteenByteFormatHasNoExtra",
         Riff(Join({Chunk("fmt ", FormatHead(3, 1, 44100, 32)), Chunk("data", s16)})), 0, 3, 1, 32, {}, s16},
        {"EmptyData", PcmFile(2, 44100, 16, {}), 0, 1, 2, 16, {}, {}},
        {"RiffSizeLongerThanFile", Riff(Join({Chunk("fmt ", pcm16), Chunk("data", s16)}), "WAVE", 100000), 0,
         1, 2, 16, {}, s16},
        {"FourteenByteFormat", Riff(Join({Chunk("fmt ", Bytes(pcm16.begin(), pcm16.begin() + 14)),
                                          Chunk("data", s16)})),
         WAVE_ERR_FORMAT, 0, 0, 0, {}, {}},
        {"CbSizeBeyondChunk", Riff(Join({Chunk("fmt ", Join({FormatHead(2, 1, 8000, 4), Bytes{40, 0}, Ramp(4)})),
                                         Chunk("data", s16)})),
         WAVE_ERR_FORMAT, 0, 0, 0, {}, {}},
        {"CbSizeBeyondFile", Riff(Chunk("fmt ", Join({FormatHead(2, 1, 8000, 4, 256), Bytes{0x2C, 0x01}, Ramp(30)}), 18 + 300)),
         WAVE_ERR_FORMAT, 0, 0, 0, {}, {}},
        {"OtherRiffForm", Riff(Join({Chunk("fmt ", pcm16), Chunk("data", s16)}), "AVI "), WAVE_ERR_FORMAT, 0, 0, 0, {}, {}},
        {"NotRiff", Join({Chunk("RIFX", Ramp(4)), Chunk("fmt ", pcm16)}), WAVE_ERR_FORMAT, 0, 0, 0, {}, {}},
        {"TooShortForAHeader", Bytes{'R', 'I', 'F'}, static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"EmptyFile", Bytes{}, static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"NoFormat", Riff(Chunk("data", s16)), static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"NoData", Riff(Chunk("fmt ", pcm16)), static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"DataLongerThanFile", Riff(Join({Chunk("fmt ", pcm16), Chunk("data", s16, 4000)})), WAVE_ERR_CORRUPT, 0, 0, 0, {}, {}},
        {"DataSizeNearFourGigabytes", Riff(Join({Chunk("fmt ", pcm16), Chunk("data", s16, 0xFFFFFFF8)})),
         WAVE_ERR_CORRUPT, 0, 0, 0, {}, {}},
        {"ChunkRunningPastFileStopsTheWalk",
         Riff(Join({Chunk("JUNK", Ramp(8), 0xFFFFFFF0), Chunk("fmt ", pcm16), Chunk("data", s16)})),
         static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"FormatRunningPastFile", Riff(Join({Chunk("fmt ", pcm16, 0x7FFFFFF0), Chunk("data", s16)})),
         static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
        {"ChunkRunningPastRiff",
         Riff(Join({Chunk("fmt ", pcm16), Chunk("JUNK", Ramp(8)), Chunk("data", s16)}), "WAVE", 4 + 24 + 12),
         static_cast<int>(MMIOERR_CHUNKNOTFOUND), 0, 0, 0, {}, {}},
    };
    return cases;
}

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class WaveLoadTable : public testing::TestWithParam<LoadCase> {};

TEST_P(WaveLoadTable, LoadsOrRefusesAsExpected)
{
    const LoadCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.File("case.wav");
    WriteFileBytes(path, c.file);
    const std::size_t blocksBefore = fennic::global_memory::LiveBlocks();

    UINT size = 12345;
    DWORD samples = 0xABCD;
    WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(1);
    BYTE* data = reinterpret_cast<BYTE*>(1);
    const int result = WaveFileLoad(path.c_str(), &size, &samples, &format, &data);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(samples, 0xABCDu) << "the sample count is never written";
    if (c.result != 0) {
        EXPECT_EQ(format, nullptr);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(fennic::global_memory::LiveBlocks(), blocksBefore);
        return;
    }
    ASSERT_NE(format, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(format->wFormatTag, c.tag);
    EXPECT_EQ(format->nChannels, c.channels);
    EXPECT_EQ(format->wBitsPerSample, c.bits);
    EXPECT_EQ(format->cbSize, c.extra.size());
    EXPECT_EQ(GlobalSize(format), sizeof(WAVEFORMATEX) + c.extra.size());
    EXPECT_EQ(Bytes(reinterpret_cast<BYTE*>(format) + sizeof(WAVEFORMATEX),
                    reinterpret_cast<BYTE*>(format) + sizeof(WAVEFORMATEX) + format->cbSize),
              c.extra);
    EXPECT_EQ(size, c.data.size());
    EXPECT_EQ(GlobalSize(data), c.data.size());
    EXPECT_EQ(Bytes(data, data + size), c.data);
    EXPECT_EQ(GlobalFree(format), nullptr);
    EXPECT_EQ(GlobalFree(data), nullptr);
    EXPECT_EQ(fennic::global_memory::LiveBlocks(), blocksBefore);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveLoadTable, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(WaveLoad, ExtensibleBlockReadsAsTheExtensibleRecord)
{
    ScratchDir dir;
    const std::string path = dir.File("ext.wav");
    WriteFileBytes(path, Riff(Join({Chunk("fmt ", FormatEx(0xFFFE, 2, 48000, 24, 6, ExtensibleExtra())),
                                    Chunk("data", Ramp(12))})));
    UINT size = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &format, &data), 0);
    const auto* ext = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
    EXPECT_EQ(ext->Format.wFormatTag, WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(ext->Format.cbSize, 22);
    EXPECT_EQ(ext->Samples.wValidBitsPerSample, 24);
    EXPECT_EQ(ext->dwChannelMask, SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT);
    EXPECT_TRUE(ext->SubFormat == KSDATAFORMAT_SUBTYPE_PCM);
    GlobalFree(format);
    GlobalFree(data);
}

TEST(WaveLoad, MissingFileLeavesEveryOutputEmpty)
{
    ScratchDir dir;
    UINT size = 7;
    WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(1);
    BYTE* data = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(WaveFileLoad(dir.File("absent.wav").c_str(), &size, nullptr, &format, &data), WAVE_ERR_OPEN);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(data, nullptr);

    HMMIO hmmio = reinterpret_cast<HMMIO>(1);
    MMCKINFO riff{};
    format = reinterpret_cast<WAVEFORMATEX*>(1);
    EXPECT_EQ(WaveFileOpen(dir.File("absent.wav").c_str(), &hmmio, &format, &riff), WAVE_ERR_OPEN);
    EXPECT_EQ(hmmio, nullptr);
    EXPECT_EQ(format, nullptr);
    EXPECT_EQ(WaveFileOpen(dir.Path().c_str(), &hmmio, &format, &riff), WAVE_ERR_OPEN) << "a folder";
}

}  // namespace
