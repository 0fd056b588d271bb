// FxDS3DBuffer: loading and duplicating with 3D control, its starting parameters, restore, and the wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win32/debugOutput.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxDS3DBuffer.h"
#include "tests/support/sound3DSupport.h"

namespace fennic::test {
namespace {

class FxDS3DBufferTest : public Sound3DTest {
protected:
    // A second of a constant level, 16-bit mono.
    std::string LevelFile(const std::string& name = "placed.wav")
    {
        std::string path = m_dir.File(name);
        WriteWave(path, PcmFormat(1, 16, 44100), Level16(44100, 1, kLevel));
        return path;
    }

    static void ExpectStartingParameters(IDirectSound3DBuffer* sound)
    {
        ASSERT_NE(nullptr, sound);
        DWORD inside = 0, outside = 0;
        float min = 0, max = 0;
        D3DVECTOR position{9, 9, 9};
        ASSERT_EQ(DS_OK, sound->GetConeAngles(&inside, &outside));
        ASSERT_EQ(DS_OK, sound->GetMinDistance(&min));
        ASSERT_EQ(DS_OK, sound->GetMaxDistance(&max));
        ASSERT_EQ(DS_OK, sound->GetPosition(&position));
        EXPECT_EQ(360u, inside);
        EXPECT_EQ(360u, outside);
        EXPECT_EQ(1.0f, min);
        EXPECT_EQ(50.0f, max);
        EXPECT_EQ(0.0f, position.x);
        EXPECT_EQ(0.0f, position.y);
        EXPECT_EQ(0.0f, position.z);
    }

    // References on a buffer besides the caller's: taken and dropped again to read the count.
    static ULONG OtherReferences(IUnknown* object)
    {
        object->AddRef();
        return object->Release();
    }
};

TEST_F(FxDS3DBufferTest, RecordsItsRuntimeClassWithTheFrameworksRootAsBase)
{
    FxDS3DBuffer buffer;
    CRuntimeClass* record = buffer.GetRuntimeClass();
    EXPECT_STREQ("FxDS3DBuffer", record->m_lpszClassName);
    EXPECT_EQ(static_cast<int>(sizeof(FxDS3DBuffer)), record->m_nObjectSize);
    EXPECT_EQ(RUNTIME_CLASS(CObject), record->m_pBaseClass);
    EXPECT_EQ(nullptr, record->CreateObject());
    EXPECT_EQ(nullptr, buffer.m_p3DBuffer);
}

TEST_F(FxDS3DBufferTest, LoadMakesAPlacedBufferWithTheFourFlagsAtFullVolume)
{
    // The device's listener is at (0, 0, -1) with roll-off 0.25; the sound at (0, 0, 0) is at the
    // minimum distance, straight ahead.
    FxDS3DBuffer buffer;
    ASSERT_TRUE(buffer.Load(&m_device, LevelFile().c_str()));
    EXPECT_EQ(0x30012u, buffer.m_dsbd.dwFlags);
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(DS_OK, buffer.m_pDSB->GetCaps(&caps));
    EXPECT_EQ(0x30012u, caps.dwFlags & 0x30012u);
    EXPECT_FALSE(buffer.IsHardware());
    EXPECT_EQ(nullptr, buffer.m_pbData);
    ExpectStartingParameters(buffer.m_p3DBuffer);
    EXPECT_EQ(50.0f, buffer.m_fMaxDistance);
    EXPECT_EQ(1.0f, buffer.m_fMinDistance);
    EXPECT_EQ(360u, buffer.m_dwInsideConeAngle);
    EXPECT_EQ(360u, buffer.m_dwOutsideConeAngle);
    EXPECT_EQ(0.0f, buffer.m_vPosition.z);
    EXPECT_EQ(0.0f, buffer.m_vVelocity.x);

    ASSERT_TRUE(buffer.Play(DSBPLAY_LOOPING));
    const Heard heard = MeanLevels(Settled());
    EXPECT_NEAR(0.0, heard.Decibels(kLevel), 0.1);
    EXPECT_EQ(heard.left, heard.right);
    // Beyond the maximum distance of 50 it is muted.
    ASSERT_TRUE(buffer.SetPosition(0, 0, 60, DS3D_IMMEDIATE));
    EXPECT_EQ(0, Peak(Settled(), 0, 0, 2205));
}

TEST_F(FxDS3DBufferTest, AFailedLoadLeavesNoBufferAndNoSamples)
{
    FxDS3DBuffer buffer;
    EXPECT_FALSE(buffer.Load(&m_device, m_dir.File("missing.wav").c_str()));
    EXPECT_EQ(nullptr, buffer.m_pDSB);
    EXPECT_EQ(nullptr, buffer.m_p3DBuffer);
    EXPECT_EQ(nullptr, buffer.m_pbData);

    // A file the reader takes but the buffer refuses (24-bit samples): the samples are freed at once.
    const std::string path = m_dir.File("deep.wav");
    std::vector<std::uint8_t> bytes(300, 0);
    WAVEFORMATEX deep = PcmFormat(1, 24, 44100);
    ASSERT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(bytes.size()), 100, &deep, bytes.data()));
    const std::size_t blocksBefore = global_memory::LiveBlocks();
    EXPECT_FALSE(buffer.Load(&m_device, path.c_str()));
    EXPECT_EQ(DSERR_BADFORMAT, buffer.m_hResult);
    EXPECT_EQ(nullptr, buffer.m_pbData);
    EXPECT_EQ(nullptr, buffer.m_p3DBuffer);
    EXPECT_EQ(blocksBefore + 1, global_memory::LiveBlocks()) << "only the format block stays, until the release";
    buffer.Release3D();
    EXPECT_EQ(blocksBefore, global_memory::LiveBlocks());
}

TEST_F(FxDS3DBufferTest, SetPositionWithAVectorOrThreeFloatsIsTheSame)
{
    FxDS3DBuffer buffer;
    ASSERT_TRUE(buffer.Load(&m_device, LevelFile().c_str()));
    const D3DVECTOR where{1.5f, -2.25f, 8.0f};
    ASSERT_TRUE(buffer.SetPosition(&where, DS3D_IMMEDIATE));
    D3DVECTOR first{}, second{};
    ASSERT_TRUE(buffer.GetPosition(&first));
    ASSERT_TRUE(buffer.SetPosition(0, 0, 0, DS3D_IMMEDIATE));
    ASSERT_TRUE(buffer.SetPosition(where.x, where.y, where.z, DS3D_IMMEDIATE));
    ASSERT_TRUE(buffer.GetPosition(&second));
    EXPECT_EQ(0, std::memcmp(&first, &where, sizeof where));
    EXPECT_EQ(0, std::memcmp(&second, &where, sizeof where));
    EXPECT_FALSE(buffer.SetPosition(std::nanf(""), 0, 0, DS3D_IMMEDIATE)) << "a refused value is a FALSE";
    EXPECT_EQ(DS_OK, buffer.m_hResult) << "the wrappers keep no result";
}

TEST_F(FxDS3DBufferTest, DuplicateMakesItsOwnPlacedBufferOnTheSameSound)
{
    FxDS3DBuffer source, copy;
    ASSERT_TRUE(source.Load(&m_device, LevelFile().c_str()));
    ASSERT_TRUE(source.SetPosition(4, 0, 0, DS3D_IMMEDIATE));
    ASSERT_TRUE(copy.Duplicate(&m_device, &source));
    ASSERT_NE(nullptr, copy.m_p3DBuffer);
    EXPECT_NE(source.m_p3DBuffer, copy.m_p3DBuffer);
    ExpectStartingParameters(copy.m_p3DBuffer);
    D3DVECTOR position{};
    source.GetPosition(&position);
    EXPECT_EQ(4.0f, position.x) << "the source is not moved";
    // The copy alone, to the left within its minimum distance.
    ASSERT_TRUE(copy.SetMinDistance(10, DS3D_IMMEDIATE));
    ASSERT_TRUE(copy.SetPosition(-5, 0, 0, DS3D_IMMEDIATE));
    ASSERT_TRUE(copy.Play(DSBPLAY_LOOPING));
    const Heard heard = MeanLevels(Settled());
    EXPECT_NEAR(kLevel, heard.left, 1.0);
    EXPECT_NEAR(0, heard.right, 1.0);
}

TEST_F(FxDS3DBufferTest, DuplicateRefusesWhenItsOwnBufferWasInHardwareAndLeavesTheSourceAlone)
{
    FxDS3DBuffer source, copy;
    ASSERT_TRUE(source.Load(&m_device, LevelFile().c_str()));
    ASSERT_TRUE(source.SetPosition(2, 3, 4, DS3D_IMMEDIATE));
    IDirectSoundBuffer* const sourceBuffer = source.m_pDSB;
    IDirectSound3DBuffer* const source3D = source.m_p3DBuffer;
    const ULONG sourceReferences = OtherReferences(sourceBuffer);
    copy.m_bHardware = TRUE;  // left from a previous buffer
    EXPECT_FALSE(copy.Duplicate(&m_device, &source));
    EXPECT_EQ(nullptr, copy.m_pDSB);
    EXPECT_EQ(sourceBuffer, source.m_pDSB);
    EXPECT_EQ(source3D, source.m_p3DBuffer);
    EXPECT_EQ(sourceReferences, OtherReferences(sourceBuffer));
    D3DVECTOR position{};
    source.GetPosition(&position);
    EXPECT_EQ(3.0f, position.y);
}

TEST_F(FxDS3DBufferTest, DuplicateOfASoundWithoutThreeDControlFailsAndKeepsNothing)
{
    FxDSBuffer plain;
    ASSERT_TRUE(plain.Load(&m_device, LevelFile().c_str()));
    FxDS3DBuffer copy;
    EXPECT_FALSE(copy.Duplicate(&m_device, &plain));
    EXPECT_EQ(E_NOINTERFACE, copy.m_hResult);
    EXPECT_EQ(nullptr, copy.m_p3DBuffer);
    EXPECT_EQ(nullptr, copy.m_pDSB);
    EXPECT_EQ(nullptr, copy.m_pwfx);
}

TEST_F(FxDS3DBufferTest, DuplicateIntoABufferThatHoldsAThreeDInterfaceReleasesTheOldOne)
{
    FxDS3DBuffer first, second;
    ASSERT_TRUE(first.Load(&m_device, LevelFile("first.wav").c_str()));
    ASSERT_TRUE(second.Load(&m_device, LevelFile("second.wav").c_str()));
    IDirectSoundBuffer* old = second.m_pDSB;
    old->AddRef();
    EXPECT_EQ(3u, OtherReferences(old)) << "its object, its 3D interface and this test";
    ASSERT_TRUE(second.Duplicate(&m_device, &first));
    EXPECT_EQ(0u, old->Release()) << "the old buffer and its 3D interface were both let go";
    ExpectStartingParameters(second.m_p3DBuffer);
}

TEST_F(FxDS3DBufferTest, DestroyingAReadyBufferReleasesItsInterfaces)
{
    auto buffer = std::make_unique<FxDS3DBuffer>();
    ASSERT_TRUE(buffer->Load(&m_device, LevelFile().c_str()));
    IDirectSoundBuffer* held = buffer->m_pDSB;
    held->AddRef();
    buffer.reset();
    EXPECT_EQ(0u, held->Release());

    FxDS3DBuffer twice;
    ASSERT_TRUE(twice.Load(&m_device, LevelFile().c_str()));
    twice.Release3D();
    twice.Release3D();
    EXPECT_EQ(nullptr, twice.m_p3DBuffer);
    EXPECT_EQ(nullptr, twice.m_pDSB);
}

TEST_F(FxDS3DBufferTest, RestoreAfterALossLoadsAgainWithTheStartingParameters)
{
    FxDS3DBuffer buffer;
    const std::string path = LevelFile();
    ASSERT_TRUE(buffer.Load(&m_device, path.c_str()));
    ASSERT_TRUE(buffer.SetPosition(30, 0, 0, DS3D_IMMEDIATE));
    ASSERT_TRUE(buffer.SetConeAngles(20, 40, DS3D_IMMEDIATE));
    ASSERT_TRUE(buffer.SetMaxDistance(400, DS3D_IMMEDIATE));
    ASSERT_TRUE(buffer.SetMode(DS3DMODE_HEADRELATIVE, DS3D_IMMEDIATE));
    backend::headless_audio::InjectLoss();
    ASSERT_TRUE(buffer.IsLost());
    {
        trace::Capture trace;
        ASSERT_TRUE(buffer.Play(DSBPLAY_LOOPING));  // restores through the load slot
        EXPECT_EQ("Fennic> DirectSoundBuffer is lost. Filename is " + path + ".\n", trace.Text());
    }
    ExpectStartingParameters(buffer.m_p3DBuffer);
    DWORD mode = 9;
    ASSERT_TRUE(buffer.GetMode(&mode));
    EXPECT_EQ(DS3DMODE_NORMAL, mode);
    EXPECT_TRUE(buffer.IsPlaying());
    EXPECT_NEAR(0.0, MeanLevels(Settled()).Decibels(kLevel), 0.1) << "back at the listener";

    FxDSBuffer& base = buffer;
    ASSERT_TRUE(base.Restore());
    ASSERT_NE(nullptr, buffer.m_p3DBuffer);
    EXPECT_EQ(0x30012u, buffer.m_dsbd.dwFlags);
}

// Records every 3D call with its arguments, writes known values out, and fails when asked.
class Recorder final : public IDirectSound3DBuffer {
public:
    std::vector<std::string> calls;
    HRESULT result = DS_OK;
    int releases = 0;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        ++releases;
        return 1;
    }
    HRESULT GetAllParameters(LPDS3DBUFFER b) override
    {
        b->flMinDistance = 7;
        return Note("GetAllParameters " + std::to_string(b->dwSize));
    }
    HRESULT GetConeAngles(LPDWORD inside, LPDWORD outside) override
    {
        *inside = 11;
        *outside = 22;
        return Note("GetConeAngles");
    }
    HRESULT GetConeOrientation(LPD3DVECTOR v) override
    {
        *v = {1, 2, 3};
        return Note("GetConeOrientation");
    }
    HRESULT GetConeOutsideVolume(LPLONG volume) override
    {
        *volume = -321;
        return Note("GetConeOutsideVolume");
    }
    HRESULT GetMaxDistance(D3DVALUE* d) override
    {
        *d = 99;
        return Note("GetMaxDistance");
    }
    HRESULT GetMinDistance(D3DVALUE* d) override
    {
        *d = 0.5f;
        return Note("GetMinDistance");
    }
    HRESULT GetMode(LPDWORD mode) override
    {
        *mode = 2;
        return Note("GetMode");
    }
    HRESULT GetPosition(LPD3DVECTOR v) override
    {
        *v = {4, 5, 6};
        return Note("GetPosition");
    }
    HRESULT GetVelocity(LPD3DVECTOR v) override
    {
        *v = {7, 8, 9};
        return Note("GetVelocity");
    }
    HRESULT SetAllParameters(LPCDS3DBUFFER b, DWORD apply) override
    {
        return Note("SetAllParameters " + Num(b->flMaxDistance) + " " + Num(apply));
    }
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override
    {
        return Note("SetConeAngles " + Num(inside) + " " + Num(outside) + " " + Num(apply));
    }
    HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override
    {
        return Note("SetConeOrientation " + Num(x) + " " + Num(y) + " " + Num(z) + " " + Num(apply));
    }
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override
    {
        return Note("SetConeOutsideVolume " + Num(volume) + " " + Num(apply));
    }
    HRESULT SetMaxDistance(D3DVALUE d, DWORD apply) override { return Note("SetMaxDistance " + Num(d) + " " + Num(apply)); }
    HRESULT SetMinDistance(D3DVALUE d, DWORD apply) override { return Note("SetMinDistance " + Num(d) + " " + Num(apply)); }
    HRESULT SetMode(DWORD mode, DWORD apply) override { return Note("SetMode " + Num(mode) + " " + Num(apply)); }
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override
    {
        return Note("SetPosition " + Num(x) + " " + Num(y) + " " + Num(z) + " " + Num(apply));
    }
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override
    {
        return Note("SetVelocity " + Num(x) + " " + Num(y) + " " + Num(z) + " " + Num(apply));
    }

private:
    template <typename T>
    static std::string Num(T value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    HRESULT Note(const std::string& call)
    {
        calls.push_back(call);
        return result;
    }
};

TEST_F(FxDS3DBufferTest, EveryWrapperPassesItsArgumentsThroughUnchanged)
{
    FxDS3DBuffer buffer;
    Recorder recorder;
    buffer.m_p3DBuffer = &recorder;
    buffer.m_hResult = 12345;
    for (HRESULT result : {DS_OK, DSERR_INVALIDPARAM}) {
        SCOPED_TRACE(result);
        recorder.result = result;
        recorder.calls.clear();
        const BOOL expected = SUCCEEDED(result) ? TRUE : FALSE;
        DS3DBUFFER all{};
        all.dwSize = sizeof all;
        all.flMaxDistance = 123.5f;
        D3DVECTOR v{};
        D3DVALUE d = 0;
        DWORD inside = 0, outside = 0, mode = 0;
        LONG volume = 0;
        const D3DVECTOR where{-1.25f, 2.5f, 1e6f};
        EXPECT_EQ(expected, buffer.GetAllParameters(&all));
        EXPECT_EQ(7.0f, all.flMinDistance);
        EXPECT_EQ(expected, buffer.SetAllParameters(&all, DS3D_DEFERRED));
        EXPECT_EQ(expected, buffer.GetMaxDistance(&d));
        EXPECT_EQ(99.0f, d);
        EXPECT_EQ(expected, buffer.GetMinDistance(&d));
        EXPECT_EQ(0.5f, d);
        EXPECT_EQ(expected, buffer.SetMaxDistance(-3.5f, 7));
        EXPECT_EQ(expected, buffer.SetMinDistance(0.125f, DS3D_IMMEDIATE));
        EXPECT_EQ(expected, buffer.GetMode(&mode));
        EXPECT_EQ(2u, mode);
        EXPECT_EQ(expected, buffer.SetMode(5, DS3D_DEFERRED));
        EXPECT_EQ(expected, buffer.GetPosition(&v));
        EXPECT_EQ(5.0f, v.y);
        EXPECT_EQ(expected, buffer.SetPosition(0.5f, -0.25f, 3.0f, DS3D_IMMEDIATE));
        EXPECT_EQ(expected, buffer.SetPosition(&where, DS3D_DEFERRED));
        EXPECT_EQ(expected, buffer.GetConeAngles(&inside, &outside));
        EXPECT_EQ(11u, inside);
        EXPECT_EQ(22u, outside);
        EXPECT_EQ(expected, buffer.GetConeOrientation(&v));
        EXPECT_EQ(3.0f, v.z);
        EXPECT_EQ(expected, buffer.GetConeOutsideVolume(&volume));
        EXPECT_EQ(-321, volume);
        EXPECT_EQ(expected, buffer.SetConeAngles(400, 10, DS3D_DEFERRED));
        EXPECT_EQ(expected, buffer.SetConeOrientation(0, -1, 0.75f, DS3D_IMMEDIATE));
        EXPECT_EQ(expected, buffer.SetConeOutsideVolume(-20000, DS3D_DEFERRED));
        EXPECT_EQ(expected, buffer.GetVelocity(&v));
        EXPECT_EQ(7.0f, v.x);
        EXPECT_EQ(expected, buffer.SetVelocity(-30, 0, 1.5f, 3));
        const std::vector<std::string> calls = {
            "GetAllParameters 64", "SetAllParameters 123.5 1", "GetMaxDistance", "GetMinDistance",
            "SetMaxDistance -3.5 7", "SetMinDistance 0.125 0", "GetMode", "SetMode 5 1", "GetPosition",
            "SetPosition 0.5 -0.25 3 0", "SetPosition -1.25 2.5 1e+06 1", "GetConeAngles", "GetConeOrientation",
            "GetConeOutsideVolume", "SetConeAngles 400 10 1", "SetConeOrientation 0 -1 0.75 0",
            "SetConeOutsideVolume -20000 1", "GetVelocity", "SetVelocity -30 0 1.5 3",
        };
        EXPECT_EQ(calls, recorder.calls);
        EXPECT_EQ(12345, buffer.m_hResult) << "the wrappers keep no result";
    }
    buffer.m_p3DBuffer = nullptr;
}

TEST_F(FxDS3DBufferTest, AWrapperBeforeAnyCreationFailsItsPrecondition)
{
    FxDS3DBuffer buffer;
#ifdef _DEBUG
    EXPECT_DEATH(buffer.SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE), "Assertion failed: buffer != nullptr");
    EXPECT_DEATH(buffer.GetPosition(nullptr), "Assertion failed");
#else
    EXPECT_FALSE(buffer.SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE));
    D3DVECTOR v{};
    EXPECT_FALSE(buffer.GetPosition(&v));
    EXPECT_FALSE(buffer.SetPosition(nullptr, DS3D_IMMEDIATE));
#endif
}

}  // namespace
}  // namespace fennic::test
