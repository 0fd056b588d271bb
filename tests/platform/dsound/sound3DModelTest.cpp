// The 3D model heard in the rendered mix: distance, cone, direction, modes, Doppler, deferred settings, ramps.
#include <gtest/gtest.h>

#include "platform/backend/headless/headlessClock.h"
#include "tests/support/sound3DSupport.h"

namespace fennic::test {
namespace {

class Sound3DModelTest : public Sound3DTest {};

double ExpectedDistanceDb(double d, double min, double max, double rolloff)
{
    const double clamped = std::min(std::max(d, min), max);
    return 20.0 * std::log10(min / (min + rolloff * (clamped - min)));
}

TEST_F(Sound3DModelTest, DistanceFollowsTheClampedInverseLawForEachRolloff)
{
    const float min = 2.0f, max = 20.0f;
    for (bool mute : {false, true}) {
        IDirectSound3DBuffer* sound = PlayLevel(DSBCAPS_CTRL3D | (mute ? DSBCAPS_MUTE3DATMAXDISTANCE : 0));
        ASSERT_NE(nullptr, sound);
        ASSERT_EQ(DS_OK, sound->SetMinDistance(min, DS3D_IMMEDIATE));
        ASSERT_EQ(DS_OK, sound->SetMaxDistance(max, DS3D_IMMEDIATE));
        for (float rolloff : {0.25f, 1.0f, 2.0f}) {
            SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, rolloff);
            for (float d : {min, 2 * min, 4 * min, max, 1.5f * max}) {
                SCOPED_TRACE(testing::Message() << "mute " << mute << ", rolloff " << rolloff << ", d " << d);
                ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, d, DS3D_IMMEDIATE));
                const std::vector<std::int16_t> mix = Settled();
                if (mute && d > max) {
                    EXPECT_EQ(0, Peak(mix, 0, 0, mix.size() / 2));
                    EXPECT_EQ(0, Peak(mix, 1, 0, mix.size() / 2));
                } else {
                    EXPECT_NEAR(ExpectedDistanceDb(d, min, max, rolloff), MeanLevels(mix).Decibels(kLevel), 0.1);
                }
            }
        }
        // Nearer than the minimum distance is as loud as at it.
        ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 0.5f, DS3D_IMMEDIATE));
        EXPECT_NEAR(0.0, MeanLevels(Settled()).Decibels(kLevel), 0.1);
        m_buffers.back()->Stop();
    }
}

TEST_F(Sound3DModelTest, ConeIsFullInsideTheOutsideVolumeOutsideAndLinearInDecibelsBetween)
{
    struct Case {
        DWORD inside, outside;
        LONG outsideVolume;
        double angle;  // degrees between the cone's orientation and the way to the listener
        double decibels;
    } cases[] = {
        {60, 180, -2400, 0, 0},    {60, 180, -2400, 20, 0},     {60, 180, -2400, 30, 0},
        {60, 180, -2400, 60, -12}, {60, 180, -2400, 75, -18},   {60, 180, -2400, 90, -24},
        {60, 180, -2400, 150, -24}, {90, 270, -1000, 90, -5},   {90, 270, -1000, 180, -10},
        {90, 90, -3000, 40, 0},    {90, 90, -3000, 50, -30},    {360, 360, -3000, 180, 0},
        {0, 360, -2000, 90, -10},
    };
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMinDistance(10, DS3D_IMMEDIATE));  // nearer: distance leaves the level alone
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 5, DS3D_IMMEDIATE));
    for (const Case& c : cases) {
        for (int plane = 0; plane < 2; ++plane) {
            SCOPED_TRACE(testing::Message() << c.inside << "/" << c.outside << " at " << c.angle << " degrees, plane "
                                            << plane);
            // The way to the listener is -z; turn the orientation off it by the angle.
            const double a = c.angle * M_PI / 180.0;
            const float across = static_cast<float>(std::sin(a)), along = static_cast<float>(-std::cos(a));
            ASSERT_EQ(DS_OK, plane == 0 ? sound->SetConeOrientation(across, 0, along, DS3D_IMMEDIATE)
                                        : sound->SetConeOrientation(0, -across * 3, along * 3, DS3D_IMMEDIATE));
            ASSERT_EQ(DS_OK, sound->SetConeAngles(c.inside, c.outside, DS3D_IMMEDIATE));
            ASSERT_EQ(DS_OK, sound->SetConeOutsideVolume(c.outsideVolume, DS3D_IMMEDIATE));
            EXPECT_NEAR(c.decibels, MeanLevels(Settled()).Decibels(kLevel), 0.1);
        }
    }
}

TEST_F(Sound3DModelTest, DirectionPansWithConstantPowerInTheListenersSpace)
{
    struct Case {
        const char* name;
        D3DVECTOR listenerFront;
        D3DVECTOR position;
        double left, right;  // gains
    } cases[] = {
        {"right", {0, 0, 1}, {5, 0, 0}, 0.0, 1.0},
        {"left", {0, 0, 1}, {-5, 0, 0}, 1.0, 0.0},
        {"ahead", {0, 0, 1}, {0, 0, 5}, M_SQRT1_2, M_SQRT1_2},
        {"behind", {0, 0, 1}, {0, 0, -5}, M_SQRT1_2, M_SQRT1_2},
        {"above", {0, 0, 1}, {0, 5, 0}, M_SQRT1_2, M_SQRT1_2},
        {"ahead right", {0, 0, 1}, {3, 0, 3}, std::cos((1 + M_SQRT1_2) * M_PI / 4), std::cos((1 - M_SQRT1_2) * M_PI / 4)},
        // Facing +x, the right hand points to -z (x right, y up, z forward is left-handed).
        {"right when facing +x", {1, 0, 0}, {0, 0, -5}, 0.0, 1.0},
        {"left when facing +x", {1, 0, 0}, {0, 0, 5}, 1.0, 0.0},
    };
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMinDistance(10, DS3D_IMMEDIATE));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetListener({0, 0, 0}, c.listenerFront, {0, 1, 0});
        ASSERT_EQ(DS_OK, sound->SetPosition(c.position.x, c.position.y, c.position.z, DS3D_IMMEDIATE));
        const std::vector<std::int16_t> mix = Settled();
        const Heard heard = MeanLevels(mix);
        EXPECT_NEAR(kLevel * c.left, heard.left, 1.0);
        EXPECT_NEAR(kLevel * c.right, heard.right, 1.0);
        EXPECT_NEAR(0.0, heard.Decibels(kLevel), 0.01) << "constant power";
        if (c.left == c.right) {
            for (std::size_t i = 0; i < mix.size(); i += 2)
                ASSERT_EQ(mix[i], mix[i + 1]) << "equally loud in both ears";
        }
    }
}

TEST_F(Sound3DModelTest, HeadRelativeSoundsStayWhereTheyAreAsTheListenerMovesAndTurns)
{
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(3, 0, 0, DS3D_IMMEDIATE));  // 3 to the listener's right
    struct Pose {
        D3DVECTOR position, front, top;
    } poses[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{100, 0, 50}, {0, 0, 1}, {0, 1, 0}},
        {{100, 0, 50}, {-1, 0, 0}, {0, 1, 0}},
        {{-7, 20, 3}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(testing::Message() << pose.position.x << " " << pose.front.x << pose.front.y << pose.front.z);
        SetListener(pose.position, pose.front, pose.top);
        const Heard heard = MeanLevels(Settled());
        EXPECT_NEAR(0.0, heard.left, 1.0);
        EXPECT_NEAR(kLevel / 3.0, heard.right, 1.0) << "distance 3 at roll-off 1 and minimum 1";
    }
    // In normal mode the same numbers are a place in the world, left behind by the moving listener.
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE));
    EXPECT_LT(MeanLevels(Settled()).Level(), kLevel / 10.0);
}

std::vector<std::int16_t> Play100ms(IDirectSoundBuffer* buffer)
{
    backend::headless_audio::TakeCapture();
    EXPECT_EQ(DS_OK, buffer->Play(0, 0, 0));
    backend::virtual_clock::Advance(100);
    buffer->Stop();
    backend::virtual_clock::Advance(10);
    return backend::headless_audio::TakeCapture();
}

TEST_F(Sound3DModelTest, DisabledSoundsAreMixedLikePlainVoicesSampleForSample)
{
    // Stereo at another rate: both sides kept apart and resampled, nothing placed.
    std::vector<std::int16_t> values = Sine16(2205, 2, 22050, 440, 12000);
    for (std::size_t i = 1; i < values.size(); i += 2)
        values[i] = static_cast<std::int16_t>(values[i] / 3);
    const WAVEFORMATEX format = PcmFormat(2, 16, 22050);
    IDirectSoundBuffer* plain = MakeBuffer(format, Samples16(values));
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* sound =
        Make3D(format, Samples16(values), DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE, &buffer);
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetPosition(1000, 0, 0, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetVelocity(0, 0, -100, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE));
    const std::vector<std::int16_t> expected = Play100ms(plain);
    const std::vector<std::int16_t> disabled = Play100ms(buffer);
    ASSERT_EQ(expected.size(), disabled.size());
    EXPECT_EQ(expected, disabled);
    EXPECT_GT(Peak(disabled, 0, 0, disabled.size() / 2), 10000);
    plain->Release();
}

TEST_F(Sound3DModelTest, PlacedStereoIsMixedToMonoFirst)
{
    std::vector<std::int16_t> values;
    for (int i = 0; i < 4410; ++i) {
        values.push_back(20000);
        values.push_back(0);
    }
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* sound = Make3D(PcmFormat(2, 16, 44100), Samples16(values), DSBCAPS_CTRL3D, &buffer);
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 1, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Heard heard = MeanLevels(Settled());
    EXPECT_NEAR(10000 * M_SQRT1_2, heard.left, 1.0);
    EXPECT_NEAR(10000 * M_SQRT1_2, heard.right, 1.0);
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE));
    heard = MeanLevels(Settled());
    EXPECT_NEAR(20000, heard.left, 1.0);
    EXPECT_NEAR(0, heard.right, 1.0);
}

TEST_F(Sound3DModelTest, DopplerScalesThePitchByTheSpeedsAlongTheLine)
{
    const double source = 1000;
    struct Case {
        const char* name;
        D3DVECTOR soundVelocity, listenerVelocity;
        float doppler, distanceFactor;
        double pitch;
    } cases[] = {
        {"sound approaching", {0, 0, -30}, {0, 0, 0}, 1, 1, 343.3 / (343.3 - 30)},
        {"sound receding", {0, 0, 30}, {0, 0, 0}, 1, 1, 343.3 / (343.3 + 30)},
        {"listener approaching", {0, 0, 0}, {0, 0, 20}, 1, 1, (343.3 + 20) / 343.3},
        {"both receding", {0, 0, 25}, {0, 0, -10}, 1, 1, (343.3 - 10) / (343.3 + 25)},
        {"moving across", {40, 0, 0}, {0, 0, 0}, 1, 1, 1.0},
        {"twice the effect, half-metre units", {0, 0, -10}, {0, 0, 0}, 2, 0.5f, 686.6 / (686.6 - 20)},
        {"factor 2.5, metre units", {0, 0, 10}, {0, 0, 0}, 2.5f, 1, 343.3 / (343.3 + 25)},
        {"no Doppler", {0, 0, -100}, {0, 0, 50}, 0, 1, 1.0},
        {"faster than sound: held at the limit", {0, 0, -400}, {0, 0, 0}, 1, 1, 16.0},
    };
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* sound =
        Make3D(PcmFormat(1, 16, 44100), Samples16(Sine16(44100, 1, 44100, source, 20000)), DSBCAPS_CTRL3D, &buffer);
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMinDistance(100, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 10, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1, c.doppler, c.distanceFactor, c.listenerVelocity);
        ASSERT_EQ(DS_OK, sound->SetVelocity(c.soundVelocity.x, c.soundVelocity.y, c.soundVelocity.z, DS3D_IMMEDIATE));
        const std::vector<std::int16_t> mix = Settled(1000);
        EXPECT_NEAR(source * c.pitch, CrossingFrequency(mix, 44100), source * c.pitch * 0.005);
    }
    // Without Doppler the samples are the file's own, neither resampled nor moved.
    SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1, 0);
    ASSERT_EQ(DS_OK, buffer->Stop());
    ASSERT_EQ(DS_OK, buffer->SetCurrentPosition(0));
    Advance(10);  // the stopped sound's fade is over
    Take();
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Advance(20);
    const std::vector<std::int16_t> mix = Take();
    const std::vector<std::int16_t> file = Sine16(44100, 1, 44100, source, 20000);
    for (std::size_t i = 0; i < mix.size() / 2; ++i)
        ASSERT_NEAR(file[i] * M_SQRT1_2, mix[2 * i], 1.0) << "frame " << i;
}

TEST_F(Sound3DModelTest, DeferredSettingsChangeNothingUntilTheCommitThenAllAtOnce)
{
    IDirectSound3DBuffer* a = PlayLevel();
    IDirectSound3DBuffer* b = PlayLevel();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(DS_OK, a->SetPosition(0, 0, 2, DS3D_IMMEDIATE));   // ahead, gain 1/2
    ASSERT_EQ(DS_OK, b->SetPosition(0, 0, -4, DS3D_IMMEDIATE));  // behind, gain 1/4
    const std::vector<std::int16_t> before = Settled();
    const double each = kLevel * M_SQRT1_2 * (0.5 + 0.25);
    EXPECT_NEAR(each, MeanLevels(before).left, 1.0);

    ASSERT_EQ(DS_OK, a->SetPosition(4, 0, 0, DS3D_DEFERRED));  // to the right at 4
    ASSERT_EQ(DS_OK, b->SetMinDistance(4, DS3D_DEFERRED));
    ASSERT_EQ(DS_OK, m_device.m_pListener->SetRolloffFactor(2, DS3D_DEFERRED));
    D3DVECTOR position{};
    a->GetPosition(&position);
    EXPECT_EQ(2.0f, position.z) << "what is in force is read back until the commit";
    const std::vector<std::int16_t> waiting = Settled();
    EXPECT_EQ(before, waiting);

    Take();
    ASSERT_EQ(DS_OK, m_device.m_pListener->CommitDeferredSettings());
    Advance(30);
    const std::vector<std::int16_t> changing = Take();
    // The ramps of every change start on the first frame after the commit, both sides at once.
    EXPECT_EQ(before[0], changing[0]);
    EXPECT_NE(before[0], changing[2]);
    EXPECT_NE(before[1], changing[3]);
    // a: right only, at 1 / (1 + 2 * 3); b: within its new minimum distance, full.
    const Heard after = MeanLevels(Settled());
    EXPECT_NEAR(kLevel * M_SQRT1_2, after.left, 1.0);
    EXPECT_NEAR(kLevel * M_SQRT1_2 + kLevel / 7.0, after.right, 1.0);
    a->GetPosition(&position);
    EXPECT_EQ(4.0f, position.x);
    float distance = 0;
    b->GetMinDistance(&distance);
    EXPECT_EQ(4.0f, distance);
}

TEST_F(Sound3DModelTest, MovingASoundRampsItsGainsSoNothingClicks)
{
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMinDistance(10, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(5, 0, 0, DS3D_IMMEDIATE));
    Settled();
    ASSERT_EQ(DS_OK, sound->SetPosition(-5, 0, 0, DS3D_IMMEDIATE));  // right to left at once
    Advance(10);
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE));
    Advance(10);
    ASSERT_EQ(DS_OK, sound->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 1000, DS3D_IMMEDIATE));  // far off
    Advance(10);
    const std::vector<std::int16_t> mix = Take();
    int worst = 0;
    for (std::size_t i = 2; i < mix.size(); ++i)
        worst = std::max(worst, std::abs(mix[i] - mix[i - 2]));
    EXPECT_LE(worst, kLevel / static_cast<int>(RampFrames()) + 2);
    EXPECT_NEAR(kLevel, mix[2 * (RampFrames() + 1)], 1) << "left reached after one ramp";
    EXPECT_NEAR(0, mix[2 * (RampFrames() + 1) + 1], 1);
}

TEST_F(Sound3DModelTest, APitchChangeGlidesOverTheRampInShortSteps)
{
    // A rising line of 16 a frame: interpolation keeps a line exact, so the difference between two
    // frames heard is 16 times the pitch of that frame.
    std::vector<std::int16_t> line;
    for (int i = 0; i < 4000; ++i)
        line.push_back(static_cast<std::int16_t>(-32000 + 16 * i));
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* sound = Make3D(PcmFormat(1, 16, 44100), Samples16(line), DSBCAPS_CTRL3D, &buffer);
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetMinDistance(10, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(5, 0, 0, DS3D_IMMEDIATE));  // right: that side at gain 1
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
    Advance(10);
    const std::vector<std::int16_t> steady = Take();
    ASSERT_EQ(DS_OK, sound->SetVelocity(-30, 0, 0, DS3D_IMMEDIATE));  // towards the listener
    Advance(10);
    const std::vector<std::int16_t> mix = Take();
    const double pitch = 343.3 / (343.3 - 30);
    auto meanStep = [&](const std::vector<std::int16_t>& m, std::size_t from, std::size_t frames) {
        return (m[2 * (from + frames) + 1] - m[2 * from + 1]) / static_cast<double>(frames);
    };
    EXPECT_NEAR(16.0, meanStep(steady, 10, 400), 0.01);
    const double ramp = RampFrames();
    for (std::size_t stair = 0; stair < 7; ++stair) {
        SCOPED_TRACE(stair);
        const double expected = 16 * (1 + (pitch - 1) * std::min(32.0 * stair, ramp) / ramp);
        EXPECT_NEAR(expected, meanStep(mix, 32 * stair, 31), 0.05);
    }
    EXPECT_NEAR(16 * pitch, meanStep(mix, 230, 150), 0.01);
}

}  // namespace
}  // namespace fennic::test
