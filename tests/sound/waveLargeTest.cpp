// WAVE files past 2 GiB, made sparse: the reader finds and reads their samples wherever they lie.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/globalMemory.h"
#include "sound/fxDSBuffer.h"
#include "sound/fxWave.h"
#include "tests/support/largeWave.h"
#include "tests/support/soundTestSupport.h"

namespace {

using namespace fennic::test;

struct LargeCase {
    const char* name;
    std::uint64_t padBytes;
    std::uint64_t dataBytes;  // 0: just the head
    std::uint64_t trailing;
};

class WaveLarge : public SoundTest, public testing::WithParamInterface<LargeCase> {};

std::vector<std::uint8_t> Head() { return Samples16(Sine16(4000, 1, 22050, 440, 12000)); }

TEST_P(WaveLarge, SamplesAreFoundAndReadWhereverTheyLie)
{
    const LargeCase& c = GetParam();
    const ScratchDir& dir = m_dir;
    LargeWave wave;
    wave.format = PcmWaveFormat(1, 22050, 16);
    wave.head = Head();
    wave.padBytes = c.padBytes;
    wave.dataBytes = c.dataBytes ? c.dataBytes : wave.head.size();
    wave.trailing = c.trailing;
    const std::string path = dir.File("big.wav");
    if (!WriteLargeWave(path, wave))
        GTEST_SKIP() << "the temporary folder cannot hold a sparse file of several GiB";

    // Streamed: the data chunk and its first samples, then a rewind to them.
    HMMIO hmmio = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    MMCKINFO data{};
    ASSERT_EQ(0, WaveFileOpen(path.c_str(), &hmmio, &format, &riff)) << WaveFileFailureText();
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(0, WaveFileSeekData(&hmmio, &data, &riff)) << WaveFileFailureText();
        EXPECT_EQ(data.cksize, wave.dataBytes);
        EXPECT_EQ(data.dwDataOffset, DataOffsetOf(wave));
        std::vector<std::uint8_t> got(wave.head.size());
        UINT read = 0;
        ASSERT_EQ(0, WaveFileRead(hmmio, static_cast<UINT>(got.size()), got.data(), &data, &read));
        EXPECT_EQ(got, wave.head);
    }
    WaveFileClose(&hmmio, &format);

    // Loaded whole, where one buffer holds it; refused with the reason before a byte is read otherwise.
    if (wave.dataBytes <= FXDSBUFFER_MAX_BYTES) {
        UINT size = 0;
        BYTE* bytes = nullptr;
        ASSERT_EQ(0, WaveFileLoad(path.c_str(), &size, nullptr, &format, &bytes)) << WaveFileFailureText();
        ASSERT_EQ(size, wave.head.size());
        EXPECT_EQ(0, std::memcmp(bytes, wave.head.data(), size));
        GlobalFree(bytes);
        GlobalFree(format);
    }
    FxDSBuffer buffer;
    EXPECT_EQ(wave.dataBytes <= FXDSBUFFER_MAX_BYTES, buffer.Load(&m_device, path.c_str()) != FALSE);
    EXPECT_STREQ(WaveFileFailureReason(), wave.dataBytes <= FXDSBUFFER_MAX_BYTES ? "" : "toolarge");
}

INSTANTIATE_TEST_SUITE_P(
    PastTwoGiB, WaveLarge,
    testing::Values(LargeCase{"AfterTheRiffChunk", 0, 0, 5 * kGiB / 2},
                    LargeCase{"BeforeTheDataChunk", 5 * kGiB / 2, 0, 0},
                    LargeCase{"InTheDataChunk", 0, 3 * kGiB, 0},
                    LargeCase{"UpToTheRiffLimit", kGiB, 0xFFFFFFFFull - kGiB - 64, 0},
                    LargeCase{"PastTheRiffLimit", 0, 0xFFFFFFF0ull, 2 * kGiB}),
    [](const testing::TestParamInfo<LargeCase>& info) { return std::string(info.param.name); });

}  // namespace
