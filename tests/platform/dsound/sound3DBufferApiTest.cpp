// The 3D buffer interface: who gets it, its defaults, its shared references, and values it refuses.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

#include "tests/support/sound3DSupport.h"

namespace fennic::test {
namespace {

class Sound3DBufferApiTest : public Sound3DTest {};

bool SameRecord(const DS3DBUFFER& a, const DS3DBUFFER& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(Sound3DBufferApiTest, OnlyBuffersMadeWith3DControlHaveTheInterface)
{
    IDirectSoundBuffer* plain = MakeBuffer(PcmFormat(1, 16, 44100), Level16(100, 1, 0));
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, plain->QueryInterface(IID_IDirectSound3DBuffer, &object));
    EXPECT_EQ(nullptr, object);
    plain->Release();

    IDirectSound3DListener* listener = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* sound = Make3D(PcmFormat(1, 16, 44100), Level16(100, 1, 0), DSBCAPS_CTRL3D, &buffer);
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(E_NOINTERFACE, buffer->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&listener)));
    IDirectSoundBuffer* back = nullptr;
    ASSERT_EQ(DS_OK, sound->QueryInterface(IID_IDirectSoundBuffer, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(buffer, back) << "one object behind both interfaces";
    back->Release();
}

TEST_F(Sound3DBufferApiTest, TheInterfaceKeepsItsBufferAliveAndSharesItsCount)
{
    IDirectSoundBuffer* buffer = MakeBuffer(PcmFormat(1, 16, 44100), Level16(4410, 1, kLevel), DSBCAPS_CTRL3D);
    IDirectSound3DBuffer* sound = nullptr;
    ASSERT_EQ(DS_OK, buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&sound)));
    EXPECT_EQ(3u, sound->AddRef());
    EXPECT_EQ(2u, buffer->Release());
    EXPECT_EQ(1u, buffer->Release());
    // Only the 3D interface holds it now: it still plays and moves.
    IDirectSoundBuffer* again = nullptr;
    ASSERT_EQ(DS_OK, sound->QueryInterface(IID_IDirectSoundBuffer, reinterpret_cast<void**>(&again)));
    ASSERT_EQ(DS_OK, again->Play(0, 0, DSBPLAY_LOOPING));
    again->Release();
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 1, DS3D_IMMEDIATE));
    EXPECT_NEAR(0.0, MeanLevels(Settled()).Decibels(kLevel), 0.1);
    EXPECT_EQ(0u, sound->Release());
    EXPECT_EQ(0, Peak(Settled(), 0, 0, 2205)) << "gone with its last reference";
}

TEST_F(Sound3DBufferApiTest, ANewBufferStartsAtTheDefaults)
{
    IDirectSound3DBuffer* sound = Make3D(PcmFormat(1, 8, 22050), std::vector<std::uint8_t>(100, 128));
    ASSERT_NE(nullptr, sound);
    DS3DBUFFER all{};
    all.dwSize = sizeof all;
    ASSERT_EQ(DS_OK, sound->GetAllParameters(&all));
    EXPECT_EQ(sizeof(DS3DBUFFER), all.dwSize);
    EXPECT_EQ(0.0f, all.vPosition.x);
    EXPECT_EQ(0.0f, all.vVelocity.z);
    EXPECT_EQ(360u, all.dwInsideConeAngle);
    EXPECT_EQ(360u, all.dwOutsideConeAngle);
    EXPECT_EQ(1.0f, all.vConeOrientation.z);
    EXPECT_EQ(0, all.lConeOutsideVolume);
    EXPECT_EQ(DS3D_DEFAULTMINDISTANCE, all.flMinDistance);
    EXPECT_EQ(DS3D_DEFAULTMAXDISTANCE, all.flMaxDistance);
    EXPECT_EQ(DS3DMODE_NORMAL, all.dwMode);

    // Every single read agrees with the whole record after a change.
    all.vPosition = {1, 2, 3};
    all.vVelocity = {-4, 5, -6};
    all.dwInsideConeAngle = 30;
    all.dwOutsideConeAngle = 200;
    all.vConeOrientation = {0, -1, 0};
    all.lConeOutsideVolume = -700;
    all.flMinDistance = 2.5f;
    all.flMaxDistance = 80;
    all.dwMode = DS3DMODE_HEADRELATIVE;
    ASSERT_EQ(DS_OK, sound->SetAllParameters(&all, DS3D_IMMEDIATE));
    D3DVECTOR v{};
    DWORD inside = 0, outside = 0, mode = 0;
    LONG volume = 0;
    float distance = 0;
    sound->GetPosition(&v);
    EXPECT_EQ(3.0f, v.z);
    sound->GetVelocity(&v);
    EXPECT_EQ(5.0f, v.y);
    sound->GetConeAngles(&inside, &outside);
    EXPECT_EQ(30u, inside);
    EXPECT_EQ(200u, outside);
    sound->GetConeOrientation(&v);
    EXPECT_EQ(-1.0f, v.y);
    sound->GetConeOutsideVolume(&volume);
    EXPECT_EQ(-700, volume);
    sound->GetMinDistance(&distance);
    EXPECT_EQ(2.5f, distance);
    sound->GetMaxDistance(&distance);
    EXPECT_EQ(80.0f, distance);
    sound->GetMode(&mode);
    EXPECT_EQ(DS3DMODE_HEADRELATIVE, mode);
}

TEST_F(Sound3DBufferApiTest, ValuesOutOfRangeAreRefusedAndChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<HRESULT(IDirectSound3DBuffer*)> call;
    } cases[] = {
        {"minimum distance 0", [](IDirectSound3DBuffer* s) { return s->SetMinDistance(0, DS3D_IMMEDIATE); }},
        {"minimum distance below 0", [](IDirectSound3DBuffer* s) { return s->SetMinDistance(-1, DS3D_IMMEDIATE); }},
        {"minimum distance NaN", [&](IDirectSound3DBuffer* s) { return s->SetMinDistance(nan, DS3D_IMMEDIATE); }},
        {"maximum distance 0", [](IDirectSound3DBuffer* s) { return s->SetMaxDistance(0, DS3D_DEFERRED); }},
        {"maximum distance infinite", [&](IDirectSound3DBuffer* s) { return s->SetMaxDistance(inf, DS3D_IMMEDIATE); }},
        {"inside angle over 360", [](IDirectSound3DBuffer* s) { return s->SetConeAngles(361, 361, DS3D_IMMEDIATE); }},
        {"outside angle over 360", [](IDirectSound3DBuffer* s) { return s->SetConeAngles(10, 400, DS3D_IMMEDIATE); }},
        {"inside wider than outside", [](IDirectSound3DBuffer* s) { return s->SetConeAngles(90, 60, DS3D_IMMEDIATE); }},
        {"outside volume above 0", [](IDirectSound3DBuffer* s) { return s->SetConeOutsideVolume(1, DS3D_IMMEDIATE); }},
        {"outside volume below -10000",
         [](IDirectSound3DBuffer* s) { return s->SetConeOutsideVolume(-10001, DS3D_IMMEDIATE); }},
        {"mode 3", [](IDirectSound3DBuffer* s) { return s->SetMode(3, DS3D_IMMEDIATE); }},
        {"position NaN", [&](IDirectSound3DBuffer* s) { return s->SetPosition(0, nan, 0, DS3D_IMMEDIATE); }},
        {"velocity infinite", [&](IDirectSound3DBuffer* s) { return s->SetVelocity(inf, 0, 0, DS3D_IMMEDIATE); }},
        {"orientation NaN", [&](IDirectSound3DBuffer* s) { return s->SetConeOrientation(0, 0, nan, DS3D_IMMEDIATE); }},
        {"apply flag 2", [](IDirectSound3DBuffer* s) { return s->SetPosition(1, 2, 3, 2); }},
        {"no record", [](IDirectSound3DBuffer* s) { return s->SetAllParameters(nullptr, DS3D_IMMEDIATE); }},
        {"record of the wrong size",
         [](IDirectSound3DBuffer* s) {
             DS3DBUFFER all{};
             all.dwSize = sizeof all;
             s->GetAllParameters(&all);
             all.vPosition.x = 9;
             all.dwSize = sizeof all - 4;
             return s->SetAllParameters(&all, DS3D_IMMEDIATE);
         }},
        {"record with one bad field",
         [](IDirectSound3DBuffer* s) {
             DS3DBUFFER all{};
             all.dwSize = sizeof all;
             s->GetAllParameters(&all);
             all.vPosition = {7, 8, 9};
             all.flMaxDistance = -5;
             return s->SetAllParameters(&all, DS3D_IMMEDIATE);
         }},
        {"nowhere to read into", [](IDirectSound3DBuffer* s) { return s->GetPosition(nullptr); }},
        {"neither cone angle asked for", [](IDirectSound3DBuffer* s) { return s->GetConeAngles(nullptr, nullptr); }},
        {"whole record of the wrong size",
         [](IDirectSound3DBuffer* s) {
             DS3DBUFFER all{};
             all.dwSize = 20;
             return s->GetAllParameters(&all);
         }},
    };
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetPosition(2, 0, 2, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetConeAngles(40, 120, DS3D_IMMEDIATE));
    DS3DBUFFER before{};
    before.dwSize = sizeof before;
    ASSERT_EQ(DS_OK, sound->GetAllParameters(&before));
    const std::vector<std::int16_t> heardBefore = Settled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DSERR_INVALIDPARAM, c.call(sound));
        ASSERT_EQ(DS_OK, m_device.m_pListener->CommitDeferredSettings());
        DS3DBUFFER after{};
        after.dwSize = sizeof after;
        ASSERT_EQ(DS_OK, sound->GetAllParameters(&after));
        EXPECT_TRUE(SameRecord(before, after));
    }
    EXPECT_EQ(heardBefore, Settled());
}

TEST_F(Sound3DBufferApiTest, EdgeValuesThatMeanSomethingAreTaken)
{
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ(DS_OK, sound->SetConeAngles(0, 0, DS3D_IMMEDIATE));
    EXPECT_EQ(DS_OK, sound->SetConeAngles(360, 360, DS3D_IMMEDIATE));
    EXPECT_EQ(DS_OK, sound->SetConeOutsideVolume(DSBVOLUME_MIN, DS3D_IMMEDIATE));
    EXPECT_EQ(DS_OK, sound->SetConeOrientation(0, 0, 0, DS3D_IMMEDIATE)) << "no way to point: no cone";
    EXPECT_EQ(DS_OK, sound->SetMinDistance(DS3D_DEFAULTMAXDISTANCE, DS3D_IMMEDIATE));
    EXPECT_EQ(DS_OK, sound->SetMaxDistance(0.001f, DS3D_IMMEDIATE));
    // A maximum below the minimum counts as the minimum: full level close by, and still full beyond.
    ASSERT_EQ(DS_OK, sound->SetMinDistance(5, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetMaxDistance(2, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 50, DS3D_IMMEDIATE));
    EXPECT_NEAR(0.0, MeanLevels(Settled()).Decibels(kLevel), 0.1);
    // The listener where the sound is: no direction, so centred and not coned away.
    ASSERT_EQ(DS_OK, sound->SetConeAngles(10, 20, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetConeOrientation(1, 0, 0, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, sound->SetPosition(0, 0, 0, DS3D_IMMEDIATE));
    const Heard heard = MeanLevels(Settled());
    EXPECT_EQ(heard.left, heard.right);
    EXPECT_NEAR(0.0, heard.Decibels(kLevel), 0.1);
}

TEST_F(Sound3DBufferApiTest, AnImmediateChangeWhileOthersWaitIsKeptByTheCommit)
{
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    ASSERT_EQ(DS_OK, sound->SetPosition(1, 1, 1, DS3D_DEFERRED));
    ASSERT_EQ(DS_OK, sound->SetMinDistance(3, DS3D_IMMEDIATE));
    float distance = 0;
    sound->GetMinDistance(&distance);
    EXPECT_EQ(3.0f, distance);
    ASSERT_EQ(DS_OK, m_device.m_pListener->CommitDeferredSettings());
    D3DVECTOR position{};
    sound->GetPosition(&position);
    EXPECT_EQ(1.0f, position.y);
    sound->GetMinDistance(&distance);
    EXPECT_EQ(3.0f, distance) << "the commit does not bring back the older value";
}

TEST_F(Sound3DBufferApiTest, SoundsMovedMadeAndDroppedWhileAnotherThreadMixes)
{
    // Another thread stands for the audio device's: it renders while this one moves the sounds.
    IDirectSound3DBuffer* sound = PlayLevel();
    ASSERT_NE(nullptr, sound);
    std::atomic<bool> done{false};
    std::atomic<int> advances{0};
    std::thread mixing([&] {
        while (!done.load() || advances.load() < 100) {
            Advance(1);
            ++advances;
        }
    });
    for (int step = 0; step < 300; ++step) {
        const float angle = step * 0.05f;
        sound->SetPosition(3 * std::cos(angle), 0, 3 * std::sin(angle), DS3D_DEFERRED);
        sound->SetVelocity(-std::sin(angle), 0, std::cos(angle), DS3D_DEFERRED);
        m_device.m_pListener->SetDopplerFactor(step % 2 ? 1.0f : 2.0f, DS3D_DEFERRED);
        m_device.m_pListener->CommitDeferredSettings();
        if (step % 50 == 0) {
            IDirectSound3DBuffer* other = PlayLevel();
            ASSERT_NE(nullptr, other);
            other->SetPosition(1, 1, 1, DS3D_IMMEDIATE);
            m_buffers.back()->Release();
            m_buffers.pop_back();
        }
    }
    done.store(true);
    mixing.join();
    Take();
    Advance(10);
    EXPECT_GT(Peak(Take(), 1, 0, 441), 0) << "still playing";
}

}  // namespace
}  // namespace fennic::test
