// FxDSBuffer on the headless output: loading, the captured samples, play and stop, lost buffers, duplicates.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/debugOutput.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxDSBuffer.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {
namespace {

class FxDSBufferTest : public SoundTest {
protected:
    // A 16-bit mono file whose samples count up, so that positions can be read from the output.
    std::string CountingFile(const std::string& name, int frames)
    {
        std::vector<std::int16_t> values;
        for (int i = 0; i < frames; ++i)
            values.push_back(static_cast<std::int16_t>(100 + i));
        std::string path = m_dir.File(name);
        WriteWave(path, PcmFormat(1, 16, 44100), Samples16(values));
        return path;
    }
};

TEST_F(FxDSBufferTest, RecordsItsRuntimeClass)
{
    FxDSBuffer buffer;
    CRuntimeClass* record = buffer.GetRuntimeClass();
    EXPECT_STREQ("FxDSBuffer", record->m_lpszClassName);
    EXPECT_EQ(static_cast<int>(sizeof(FxDSBuffer)), record->m_nObjectSize);
    EXPECT_EQ(RUNTIME_CLASS(CObject), record->m_pBaseClass);
    EXPECT_TRUE(buffer.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(nullptr, record->CreateObject());
}

TEST_F(FxDSBufferTest, FullVolumeCaptureEqualsTheFileConvertedAndMinus10000IsZeros)
{
    struct Case {
        WORD channels;
        WORD bits;
        bool extensible;  // written as other programs write it for some files
    } cases[] = {{2, 16, false}, {1, 16, false}, {1, 8, false}, {2, 8, false}, {2, 16, true}, {1, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits"
                                        << (c.extensible ? ", extensible record" : ""));
        const int frames = 2000;
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < frames * c.channels; ++i) {
            if (c.bits == 8) {
                bytes.push_back(static_cast<std::uint8_t>((i * 37) & 0xFF));
            } else {
                auto value = static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            }
        }
        std::string path = m_dir.File("sound.wav");
        WAVEFORMATEXTENSIBLE record{};
        record.Format = PcmFormat(c.channels, c.bits, 44100);
        if (c.extensible) {
            record.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
            record.Format.cbSize = 22;
            record.Samples.wValidBitsPerSample = c.bits;
            record.dwChannelMask = c.channels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
            record.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
        }
        WriteWave(path, record.Format, bytes);
        FxDSBuffer sound;
        ASSERT_TRUE(sound.Load(&m_device, path.c_str()));
        Take();
        ASSERT_TRUE(sound.Play(0));
        Advance(50);
        std::vector<std::int16_t> mix = Take();
        ASSERT_GE(mix.size(), 2u * frames);
        for (int f = 0; f < frames; ++f) {
            for (int side = 0; side < 2; ++side) {
                int channel = c.channels == 2 ? side : 0;
                int index = f * c.channels + channel;
                int expected = c.bits == 8 ? (bytes[index] - 128) * 256
                                           : static_cast<std::int16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
                ASSERT_EQ(expected, mix[2 * f + side]) << "frame " << f;
            }
        }
        EXPECT_EQ(0, Peak(mix, 0, frames, mix.size() / 2));

        ASSERT_TRUE(sound.Stop());
        ASSERT_TRUE(sound.SetVolume(-10000));
        ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
        Advance(10);
        Take();
        Advance(50);
        mix = Take();
        EXPECT_EQ(0, Peak(mix, 0, 0, mix.size() / 2));
        EXPECT_EQ(0, Peak(mix, 1, 0, mix.size() / 2));
    }
}

TEST_F(FxDSBufferTest, StopRewindsSoThatPlayStartsAgain)
{
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, CountingFile("count.wav", 4410).c_str()));
    ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
    Advance(20);
    DWORD play = 0;
    sound.m_pDSB->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(882u * 2, play);
    ASSERT_TRUE(sound.Stop());
    EXPECT_FALSE(sound.IsPlaying());
    sound.m_pDSB->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(0u, play);
    Take();
    ASSERT_TRUE(sound.Play(0));
    Advance(20);
    std::vector<std::int16_t> mix = Take();
    // The old place fades out over the first few milliseconds; after that only the new start is heard.
    for (std::size_t f = RampFrames(); f < 882; ++f)
        ASSERT_EQ(100 + static_cast<int>(f), mix[2 * f]) << "frame " << f;
}

TEST_F(FxDSBufferTest, PlayOnAPlayingBufferGoesOnFromWhereItWasWithTheNewFlags)
{
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, CountingFile("count.wav", 4410).c_str()));
    ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
    Advance(10);
    ASSERT_TRUE(sound.Play(0));
    DWORD status = 0;
    ASSERT_TRUE(sound.GetStatus(&status));
    EXPECT_EQ(DSBSTATUS_PLAYING, status) << "playing, no longer looping";
    Advance(140);
    std::vector<std::int16_t> mix = Take();
    for (std::size_t f = 0; f < 4410; ++f)
        ASSERT_NEAR(100 + static_cast<int>(f), mix[2 * f], 1) << "frame " << f;
    EXPECT_EQ(0, Peak(mix, 0, 4410, mix.size() / 2)) << "played once to the end";
    EXPECT_FALSE(sound.IsPlaying());
}

TEST_F(FxDSBufferTest, StopOnAnEmptyBufferFails)
{
    FxDSBuffer sound;
    EXPECT_FALSE(sound.Stop());
    EXPECT_FALSE(sound.Play(0));
}

TEST_F(FxDSBufferTest, ALostBufferIsReloadedByPlayAndPlayFailsWhenTheFileHasGone)
{
    std::string path = CountingFile("lost.wav", 4410);
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, path.c_str()));
    ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
    Advance(10);
    backend::headless_audio::InjectLoss();
    EXPECT_TRUE(sound.IsLost());
    EXPECT_FALSE(sound.IsPlaying());
    {
        trace::Capture trace;
        ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
        EXPECT_EQ("Fennic> DirectSoundBuffer is lost. Filename is " + path + ".\n", trace.Text());
    }
    EXPECT_FALSE(sound.IsLost());
    EXPECT_TRUE(sound.IsPlaying());
    Take();
    Advance(10);
    EXPECT_EQ(100, Take()[0]) << "the reloaded sound plays from its start";

    backend::headless_audio::InjectLoss();
    std::filesystem::remove(path);
    trace::Capture trace;
    EXPECT_FALSE(sound.Play(0));
    EXPECT_EQ(1u, trace.Lines().size());
    EXPECT_EQ(nullptr, sound.m_pDSB);
}

TEST_F(FxDSBufferTest, ARemovedDeviceIsOpenedAgainWhenTheLostBufferIsRestored)
{
    std::string path = CountingFile("removed.wav", 4410);
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, path.c_str()));
    ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
    Advance(10);
    backend::headless_audio::InjectRemoval();
    EXPECT_TRUE(sound.IsLost());
    Take();
    Advance(10);
    EXPECT_TRUE(Take().empty()) << "no device, no output";
    ASSERT_TRUE(sound.Play(0));
    EXPECT_FALSE(backend::headless_audio::IsRemoved());
    Advance(10);
    std::vector<std::int16_t> mix = Take();
    ASSERT_EQ(2u * 441, mix.size());
    EXPECT_EQ(100, mix[0]);

    // The same through the buffer's own Restore.
    IDirectSoundBuffer* plain = MakeBuffer(PcmFormat(1, 16, 44100), std::vector<std::uint8_t>(400, 0));
    backend::headless_audio::InjectRemoval();
    EXPECT_EQ(DSERR_BUFFERLOST, plain->Play(0, 0, 0));
    EXPECT_EQ(DS_OK, plain->Restore());
    EXPECT_EQ(DS_OK, plain->Play(0, 0, 0));
    EXPECT_FALSE(backend::headless_audio::IsRemoved());
    plain->Release();
}

TEST_F(FxDSBufferTest, LoadTwiceReleasesTheFirstBufferAndKeepsOnlyTheFormatBlock)
{
    const std::size_t before = global_memory::LiveBlocks();
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, CountingFile("a.wav", 4410).c_str()));
    EXPECT_EQ(before + 1, global_memory::LiveBlocks()) << "the samples were freed once copied";
    ASSERT_TRUE(sound.Play(DSBPLAY_LOOPING));
    IDirectSoundBuffer* first = sound.m_pDSB;
    first->AddRef();
    ASSERT_TRUE(sound.Load(&m_device, CountingFile("b.wav", 441).c_str()));
    EXPECT_EQ(0u, first->Release()) << "the first buffer was released";
    EXPECT_EQ(before + 1, global_memory::LiveBlocks());
    Take();
    Advance(10);
    EXPECT_EQ(0, Peak(Take(), 0, 0, 441)) << "the first sound no longer plays";
    sound.Release();
    EXPECT_EQ(before, global_memory::LiveBlocks());
}

TEST_F(FxDSBufferTest, AFailedLoadFreesTheSamples)
{
    // 24-bit samples are read from the file, then refused by the sound buffer.
    std::string path = m_dir.File("deep.wav");
    WriteWave(path, PcmFormat(2, 24, 44100), std::vector<std::uint8_t>(600, 1));
    const std::size_t before = global_memory::LiveBlocks();
    FxDSBuffer sound;
    EXPECT_FALSE(sound.Load(&m_device, path.c_str()));
    EXPECT_EQ(DSERR_BADFORMAT, sound.m_hResult);
    EXPECT_EQ(nullptr, sound.m_pbData);
    EXPECT_EQ(before + 1, global_memory::LiveBlocks()) << "only the format block stays until Release";
    sound.Release();
    EXPECT_EQ(before, global_memory::LiveBlocks());
    EXPECT_FALSE(sound.Load(&m_device, m_dir.File("missing.wav").c_str()));
    EXPECT_EQ(before, global_memory::LiveBlocks());
}

TEST_F(FxDSBufferTest, DuplicateDescribesItsOwnFormatAndOutlivesItsSource)
{
    auto* source = new FxDSBuffer;
    ASSERT_TRUE(source->Load(&m_device, CountingFile("dup.wav", 4410).c_str()));
    FxDSBuffer copy;
    ASSERT_TRUE(copy.Duplicate(&m_device, source));
    EXPECT_EQ(copy.m_pwfx, copy.m_dsbd.lpwfxFormat);
    EXPECT_NE(source->m_pwfx, copy.m_dsbd.lpwfxFormat);
    EXPECT_EQ(source->m_dsbd.dwFlags, copy.m_dsbd.dwFlags);
    EXPECT_EQ(source->m_strFileName, copy.m_strFileName);
    EXPECT_FALSE(copy.Duplicate(&m_device, &copy)) << "a buffer is not its own source";
    delete source;
    EXPECT_EQ(1, copy.m_dsbd.lpwfxFormat->nChannels);
    ASSERT_TRUE(copy.Play(0));
    Take();
    Advance(10);
    EXPECT_EQ(100, Take()[0]);
}

TEST_F(FxDSBufferTest, SetPanAndVolumeAreForwarded)
{
    FxDSBuffer sound;
    ASSERT_TRUE(sound.Load(&m_device, CountingFile("pan.wav", 4410).c_str()));
    EXPECT_TRUE(sound.SetPan(10000));
    EXPECT_TRUE(sound.SetVolume(-600));
    LONG volume = 0;
    EXPECT_TRUE(sound.GetVolume(&volume));
    EXPECT_EQ(-600, volume);
    EXPECT_FALSE(sound.SetVolume(1));
    EXPECT_EQ(DSERR_INVALIDPARAM, sound.m_hResult);
    EXPECT_FALSE(sound.IsHardware());
    ASSERT_TRUE(sound.Play(0));
    Advance(10);
    std::vector<std::int16_t> mix = Take();
    EXPECT_EQ(0, mix[0]);
    EXPECT_NEAR(100 * 0.501187, mix[1], 1);
}

}  // namespace
}  // namespace fennic::test
