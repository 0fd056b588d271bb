// Files written by sox, kept as fixtures: loaded whole and streamed in small blocks, with the same result.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/waveBytes.h"

namespace {

using fennic::test::Bytes;

struct Fixture {
    const char* file;
    WORD tag;
    WORD channels;
    DWORD rate;
    WORD bits;
    WORD blockAlign;
    WORD cbSize;
    UINT dataBytes;
};

void PrintTo(const Fixture& c, std::ostream* out) { *out << c.file; }

class WaveFixtures : public testing::TestWithParam<Fixture> {};

TEST_P(WaveFixtures, LoadAndStreamAgree)
{
    const Fixture& c = GetParam();
    // Appended piece by piece: GCC 12 warns falsely on operator+ of a long literal and a temporary.
    std::string path = FENNIC_TEST_DATA;
    path += "/wave/";
    path += c.file;
    UINT size = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &format, &data), 0);
    EXPECT_EQ(format->wFormatTag, c.tag);
    EXPECT_EQ(format->nChannels, c.channels);
    EXPECT_EQ(format->nSamplesPerSec, c.rate);
    EXPECT_EQ(format->wBitsPerSample, c.bits);
    EXPECT_EQ(format->nBlockAlign, c.blockAlign);
    EXPECT_EQ(format->cbSize, c.cbSize);
    EXPECT_EQ(size, c.dataBytes);
    const Bytes whole(data, data + size);
    GlobalFree(format);
    GlobalFree(data);

    HMMIO hmmio = nullptr;
    MMCKINFO riff{};
    MMCKINFO ck{};
    ASSERT_EQ(WaveFileOpen(path.c_str(), &hmmio, &format, &riff), 0);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(WaveFileSeekData(&hmmio, &ck, &riff), 0);
        Bytes streamed;
        BYTE block[37];
        UINT got = 0;
        do {
            ASSERT_EQ(WaveFileRead(hmmio, sizeof block, block, &ck, &got), 0);
            streamed.insert(streamed.end(), block, block + got);
        } while (got == sizeof block);
        EXPECT_EQ(streamed, whole) << "pass " << pass;
    }
    WaveFileClose(&hmmio, &format);
}

INSTANTIATE_TEST_SUITE_P(
    Sox, WaveFixtures,
    testing::Values(Fixture{"pcm8-mono.wav", 1, 1, 8000, 8, 1, 0, 40},
                    Fixture{"pcm16-stereo.wav", 1, 2, 44100, 16, 4, 0, 352},
                    Fixture{"pcm24-stereo-extensible.wav", WAVE_FORMAT_EXTENSIBLE, 2, 48000, 24, 6, 22, 576},
                    Fixture{"ima-adpcm-mono.wav", WAVE_FORMAT_IMA_ADPCM, 1, 22050, 4, 256, 2, 256},
                    Fixture{"mulaw-mono.wav", WAVE_FORMAT_MULAW, 1, 8000, 8, 1, 0, 40}),
    [](const testing::TestParamInfo<Fixture>& info) {
        std::string name;
        for (const char* p = info.param.file; *p && *p != '.'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name.push_back(*p);
        return name;
    });

}  // namespace
