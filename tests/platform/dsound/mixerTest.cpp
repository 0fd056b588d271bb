// What the mixer puts out: gains, balance, pitch, interpolation, ramps and once versus looping.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/backend/headless/headlessClock.h"
#include "platform/win32/globalMemory.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {
namespace {

// A constant level makes gains readable straight from the output.
std::vector<std::uint8_t> Level16(std::size_t frames, int channels, std::int16_t value)
{
    return Samples16(std::vector<std::int16_t>(frames * channels, value));
}

class MixerTest : public SoundTest {};

TEST_F(MixerTest, VolumeIsTenToTheMillibelsOverTwoThousandAndMinus10000IsSilence)
{
    struct Case {
        LONG volume;
        double gain;
    } cases[] = {{0, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-10000, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 16, 44100), Level16(4410, 1, 16000));
        ASSERT_EQ(DS_OK, buffer->SetVolume(c.volume));
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
        Take();
        Advance(50);
        std::vector<std::int16_t> mix = Take();
        ASSERT_EQ(mix.size(), 2u * 2205);
        for (std::size_t i = 0; i < mix.size(); ++i)
            ASSERT_NEAR(mix[i], 16000 * c.gain, 1.0) << "sample " << i;
        buffer->Release();
    }
}

TEST_F(MixerTest, PanKeepsOneSideAndAttenuatesTheOther)
{
    struct Case {
        LONG pan;
        double left;
        double right;
    } cases[] = {{0, 1, 1}, {-600, 1, 0.501187}, {600, 0.501187, 1}, {-10000, 1, 0}, {10000, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(2, 16, 44100), Level16(4410, 2, 20000));
        ASSERT_EQ(DS_OK, buffer->SetPan(c.pan));
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
        Take();
        Advance(20);
        std::vector<std::int16_t> mix = Take();
        ASSERT_FALSE(mix.empty());
        for (std::size_t i = 0; i < mix.size(); i += 2) {
            ASSERT_NEAR(mix[i], 20000 * c.left, 1.0);
            ASSERT_NEAR(mix[i + 1], 20000 * c.right, 1.0);
        }
        if (c.pan == -10000) {
            EXPECT_EQ(0, Peak(mix, 1, 0, mix.size() / 2)) << "the right side is exactly silent";
        }
        buffer->Release();
    }
}

TEST_F(MixerTest, OncePlaysToTheEndThenStopsAtZeroWhileLoopingGoesRound)
{
    const std::size_t frames = 441;  // 10 ms
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 16, 44100), Level16(frames, 1, 12000));
        Take();
        ASSERT_EQ(DS_OK, buffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0));
        Advance(30);
        std::vector<std::int16_t> mix = Take();
        ASSERT_EQ(mix.size(), 2u * 1323);
        EXPECT_EQ(12000, Peak(mix, 0, 0, frames));
        EXPECT_EQ(loop ? 12000 : 0, Peak(mix, 0, frames, 1323));
        EXPECT_EQ(loop ? 12000 : 0, mix[2 * frames]) << "no fade at the end of a sound played once";
        DWORD status = 0, play = 99;
        buffer->GetStatus(&status);
        buffer->GetCurrentPosition(&play, nullptr);
        if (loop) {
            EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status);
            EXPECT_EQ((1323 % frames) * 2, play);
        } else {
            EXPECT_EQ(0u, status);
            EXPECT_EQ(0u, play);
        }
        buffer->Release();
    }
}

// Zero crossings going upwards over one second of the left channel give the frequency heard.
double MeasuredFrequency(const std::vector<std::int16_t>& mix, std::size_t from)
{
    int crossings = 0;
    for (std::size_t i = from + 1; i < from + 44100; ++i)
        if (mix[2 * (i - 1)] < 0 && mix[2 * i] >= 0)
            ++crossings;
    return crossings;
}

TEST_F(MixerTest, EightBitMonoAt22050ComesOutAtItsPitchAndFollowsSetFrequency)
{
    // 441 Hz at 22050 Hz: 50 samples a period.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 22050; ++i)
        bytes.push_back(static_cast<std::uint8_t>(128 + std::lround(100 * std::sin(2 * M_PI * 441 * i / 22050.0))));
    IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 8, 22050), bytes);
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Advance(1100);
    std::vector<std::int16_t> mix = Take();
    EXPECT_NEAR(441, MeasuredFrequency(mix, 2000), 1);
    EXPECT_EQ(mix[0], mix[1]) << "mono goes to both sides";

    ASSERT_EQ(DS_OK, buffer->SetFrequency(44100));
    DWORD frequency = 0;
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(44100u, frequency);
    Advance(1100);
    mix = Take();
    EXPECT_NEAR(882, MeasuredFrequency(mix, 2000), 1);
    buffer->Release();
}

TEST_F(MixerTest, ResamplingIsCloseToTheIdealSignal)
{
    // A 1 kHz sine at 32000 Hz heard at 44100 Hz: cubic interpolation stays within a few steps.
    const double peak = 16000;
    std::vector<std::int16_t> values = Sine16(32000, 1, 32000, 1000, peak);
    IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 16, 32000), Samples16(values));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Advance(500);
    std::vector<std::int16_t> mix = Take();
    double worst = 0;
    for (std::size_t i = 10; i < mix.size() / 2; ++i) {
        double ideal = peak * std::sin(2 * M_PI * 1000 * i / 44100.0);
        worst = std::max(worst, std::abs(mix[2 * i] - ideal));
    }
    EXPECT_LT(worst, 40.0) << "a linear interpolation would be off by about 60";
    buffer->Release();
}

TEST_F(MixerTest, VolumeChangesStopsAndStartsRampWithoutClicks)
{
    IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 16, 44100), Level16(44100, 1, 30000));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Advance(10);
    ASSERT_EQ(DS_OK, buffer->SetVolume(-10000));
    Advance(10);
    ASSERT_EQ(DS_OK, buffer->SetVolume(0));
    Advance(10);
    ASSERT_EQ(DS_OK, buffer->Stop());
    Advance(10);
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));  // resumes mid-sound: fades in
    Advance(10);
    std::vector<std::int16_t> mix = Take();
    int worstStep = 0;
    for (std::size_t i = 1; i < mix.size() / 2; ++i)
        worstStep = std::max(worstStep, std::abs(mix[2 * i] - mix[2 * (i - 1)]));
    EXPECT_LE(worstStep, 30000 / static_cast<int>(RampFrames()) + 2);
    EXPECT_EQ(0, mix[2 * 441 + 2 * RampFrames()]) << "the volume reached silence after the ramp";
    EXPECT_EQ(0, Peak(mix, 0, 30 * 441 + RampFrames(), 40 * 441)) << "stopped, after the fade";
    buffer->Release();
}

// A little scene: two voices at other rates, moved about while they play.
std::vector<std::int16_t> PlayScene(SoundTest& test, IDirectSoundBuffer* a, IDirectSoundBuffer* b)
{
    a->SetCurrentPosition(0);
    b->SetCurrentPosition(0);
    a->SetVolume(0);
    a->SetFrequency(DSBFREQUENCY_ORIGINAL);
    b->SetPan(0);
    a->Play(0, 0, DSBPLAY_LOOPING);
    b->Play(0, 0, 0);
    for (int step = 0; step < 20; ++step) {
        a->SetVolume(-step * 100);
        b->SetPan(step * 500 - 5000);
        a->SetFrequency(20000 + step * 1000);
        backend::virtual_clock::Advance(7);
    }
    a->Stop();
    b->Stop();
    backend::virtual_clock::Advance(10);
    (void)test;
    return backend::headless_audio::TakeCapture();
}

TEST_F(MixerTest, TheSameScriptGivesTheSameSamplesAndTheWaveWriterKeepsThem)
{
    IDirectSoundBuffer* a = MakeBuffer(PcmFormat(1, 16, 22050), Samples16(Sine16(5000, 1, 22050, 300, 9000)));
    IDirectSoundBuffer* b = MakeBuffer(PcmFormat(2, 8, 11025), std::vector<std::uint8_t>(3000, 200));
    Take();
    std::vector<std::int16_t> first = PlayScene(*this, a, b);
    std::vector<std::int16_t> second = PlayScene(*this, a, b);
    ASSERT_EQ(2u * 44100 * 150 / 1000, first.size());
    EXPECT_EQ(first, second);
    EXPECT_GT(Peak(first, 0, 0, first.size() / 2), 1000);

    std::string path = m_dir.File("audio.wav");
    WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    ASSERT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(first.size() * 2), static_cast<DWORD>(first.size() / 2),
                              &format, reinterpret_cast<const BYTE*>(first.data())));
    UINT size = 0;
    DWORD samples = 0;
    WAVEFORMATEX* loaded = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(0, WaveFileLoad(path.c_str(), &size, &samples, &loaded, &data));
    ASSERT_EQ(first.size() * 2, size);
    EXPECT_EQ(0, std::memcmp(data, first.data(), size));
    GlobalFree(loaded);
    GlobalFree(data);
    a->Release();
    b->Release();
}

TEST_F(MixerTest, DuplicateSharesTheSoundWithItsOwnControls)
{
    IDirectSoundBuffer* original = MakeBuffer(PcmFormat(1, 16, 44100), Level16(4410, 1, 10000));
    ASSERT_EQ(DS_OK, original->SetVolume(-600));
    IDirectSoundBuffer* duplicate = nullptr;
    ASSERT_EQ(DS_OK, m_device.GetDirectSound()->DuplicateSoundBuffer(original, &duplicate));
    LONG volume = 0;
    duplicate->GetVolume(&volume);
    EXPECT_EQ(-600, volume) << "a duplicate starts with the original's controls";
    ASSERT_EQ(DS_OK, duplicate->SetVolume(0));
    ASSERT_EQ(DS_OK, duplicate->SetPan(-10000));
    original->Release();  // the sound lives on in the duplicate
    ASSERT_EQ(DS_OK, duplicate->Play(0, 0, DSBPLAY_LOOPING));
    Advance(20);
    std::vector<std::int16_t> mix = Take();
    EXPECT_EQ(10000, mix[0]);
    EXPECT_EQ(0, mix[1]);
    duplicate->Release();
}

}  // namespace
}  // namespace fennic::test
