// The sound API's contracts: descriptor checks, locks, controls, notifications, the listener, the device.
#include <gtest/gtest.h>

#include "platform/win32/sync.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {
namespace {

class DirectSoundTest : public SoundTest {
protected:
    IDirectSound* Sound() { return m_device.GetDirectSound(); }

    HRESULT Create(DWORD size, DWORD flags, DWORD bytes, WAVEFORMATEX* format, IDirectSoundBuffer** buffer)
    {
        DSBUFFERDESC desc{};
        desc.dwSize = size;
        desc.dwFlags = flags;
        desc.dwBufferBytes = bytes;
        desc.lpwfxFormat = format;
        return Sound()->CreateSoundBuffer(&desc, buffer, nullptr);
    }
};

TEST_F(DirectSoundTest, CreateSoundBufferChecksTheDescriptorAndTheFormat)
{
    WAVEFORMATEX good = PcmFormat(2, 16, 44100);
    WAVEFORMATEX badAlign = good;
    badAlign.nBlockAlign = 3;
    WAVEFORMATEX tooFast = PcmFormat(1, 8, 100001);
    WAVEFORMATEX slowest = PcmFormat(1, 8, 100);
    WAVEFORMATEX fastest = PcmFormat(2, 16, 100000);
    WAVEFORMATEX notPcm = good;
    notPcm.wFormatTag = WAVE_FORMAT_ADPCM;
    struct Case {
        const char* what;
        DWORD size;
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX* format;
        HRESULT expected;
    } cases[] = {
        {"secondary", 20, 0xE2, 4000, &good, DS_OK},
        {"stream flags", 20, 0x181E0, 4000, &good, DS_OK},
        {"3D flags", 20, 0x30012, 4000, &slowest, DS_OK},
        {"100 kHz", 20, 0, 4000, &fastest, DS_OK},
        {"size of a wider record", 24, 0xE2, 4000, &good, DSERR_INVALIDPARAM},
        {"no size", 0, 0xE2, 4000, &good, DSERR_INVALIDPARAM},
        {"no format", 20, 0xE2, 4000, nullptr, DSERR_INVALIDPARAM},
        {"no bytes", 20, 0xE2, 0, &good, DSERR_INVALIDPARAM},
        {"less than a frame", 20, 0xE2, 2, &good, DSERR_INVALIDPARAM},
        {"block alignment", 20, 0xE2, 4000, &badAlign, DSERR_BADFORMAT},
        {"above 100 kHz", 20, 0xE2, 4000, &tooFast, DSERR_BADFORMAT},
        {"not PCM", 20, 0xE2, 4000, &notPcm, DSERR_BADFORMAT},
        {"primary with bytes", 20, DSBCAPS_PRIMARYBUFFER, 4000, nullptr, DSERR_INVALIDPARAM},
        {"primary with a format", 20, DSBCAPS_PRIMARYBUFFER, 0, &good, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(c.expected, Create(c.size, c.flags, c.bytes, c.format, &buffer));
        EXPECT_EQ(c.expected == DS_OK, buffer != nullptr);
        if (buffer) {
            DSBCAPS caps{};
            caps.dwSize = sizeof caps;
            ASSERT_EQ(DS_OK, buffer->GetCaps(&caps));
            EXPECT_EQ(c.flags | DSBCAPS_LOCSOFTWARE, caps.dwFlags);
            EXPECT_EQ(0u, caps.dwFlags & DSBCAPS_LOCHARDWARE);
            EXPECT_EQ(c.bytes, caps.dwBufferBytes);
            buffer->Release();
        }
    }
    EXPECT_TRUE(FAILED(DSERR_BUFFERLOST) && FAILED(DSERR_BADFORMAT) && FAILED(DSERR_NODRIVER) &&
                FAILED(DSERR_PRIOLEVELNEEDED) && FAILED(DSERR_CONTROLUNAVAIL) && FAILED(DSERR_INVALIDCALL));
}

// The extensible record with PCM samples is PCM; other sub-formats, short records and more valid bits
// than the container holds are not.
TEST_F(DirectSoundTest, ExtensibleRecordsOfPcmAreTakenAsPlainPcm)
{
    auto extensible = [](WORD channels, WORD bits, WORD valid, const GUID& subFormat) {
        WAVEFORMATEXTENSIBLE record{};
        record.Format = PcmFormat(channels, bits, 44100);
        record.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        record.Format.cbSize = 22;
        record.Samples.wValidBitsPerSample = valid;
        record.dwChannelMask = channels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
        record.SubFormat = subFormat;
        return record;
    };
    WAVEFORMATEXTENSIBLE shortRecord = extensible(2, 16, 16, KSDATAFORMAT_SUBTYPE_PCM);
    shortRecord.Format.cbSize = 21;
    struct Case {
        const char* what;
        WAVEFORMATEXTENSIBLE record;
        HRESULT expected;
    } cases[] = {
        {"16-bit stereo", extensible(2, 16, 16, KSDATAFORMAT_SUBTYPE_PCM), DS_OK},
        {"8-bit mono", extensible(1, 8, 8, KSDATAFORMAT_SUBTYPE_PCM), DS_OK},
        {"12 valid bits in 16", extensible(1, 16, 12, KSDATAFORMAT_SUBTYPE_PCM), DS_OK},
        {"float samples", extensible(2, 16, 16, KSDATAFORMAT_SUBTYPE_IEEE_FLOAT), DSERR_BADFORMAT},
        {"more valid bits than held", extensible(2, 16, 20, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
        {"no valid bits", extensible(2, 16, 0, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
        {"24-bit", extensible(2, 24, 24, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
        {"six channels", extensible(6, 16, 16, KSDATAFORMAT_SUBTYPE_PCM), DSERR_BADFORMAT},
        {"record cut short", shortRecord, DSERR_BADFORMAT},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(c.expected, Create(20, 0xE2, 4000, &c.record.Format, &buffer));
        if (!buffer)
            continue;
        WAVEFORMATEX reported{};
        DWORD written = 0;
        ASSERT_EQ(DS_OK, buffer->GetFormat(&reported, sizeof reported, &written));
        EXPECT_EQ(WAVE_FORMAT_PCM, reported.wFormatTag);
        EXPECT_EQ(0, reported.cbSize);
        EXPECT_EQ(c.record.Format.nChannels, reported.nChannels);
        EXPECT_EQ(c.record.Format.wBitsPerSample, reported.wBitsPerSample);
        buffer->Release();
    }
}

TEST_F(DirectSoundTest, LockGivesASecondRegionWhenItWraps)
{
    WAVEFORMATEX format = PcmFormat(1, 16, 44100);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(DS_OK, Create(20, 0, 1000, &format, &buffer));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(DS_OK, buffer->Lock(800, 400, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(200u, n1);
    EXPECT_EQ(200u, n2);
    EXPECT_EQ(static_cast<std::uint8_t*>(p2) + 800, p1);
    EXPECT_EQ(DS_OK, buffer->Unlock(p1, n1, p2, n2));
    EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Unlock(p1, n1 + 1, p2, n2)) << "past the end of the buffer";
    ASSERT_EQ(DS_OK, buffer->Lock(0, 1000, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(1000u, n1);
    EXPECT_EQ(nullptr, p2);
    EXPECT_EQ(0u, n2);
    EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(1000, 4, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(DSERR_INVALIDPARAM, buffer->Lock(0, 1001, &p1, &n1, &p2, &n2, 0));
    buffer->Release();
}

TEST_F(DirectSoundTest, ControlsNeedTheirFlagsAndStayInRange)
{
    WAVEFORMATEX format = PcmFormat(1, 16, 22050);
    IDirectSoundBuffer* plain = nullptr;
    ASSERT_EQ(DS_OK, Create(20, 0, 1000, &format, &plain));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, plain->SetVolume(-1));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, plain->SetPan(1));
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, plain->SetFrequency(22051));
    LONG volume = 0;
    EXPECT_EQ(DSERR_CONTROLUNAVAIL, plain->GetVolume(&volume));
    // What the buffer plays at anyway may be set without the control.
    EXPECT_EQ(DS_OK, plain->SetVolume(0));
    EXPECT_EQ(DS_OK, plain->SetPan(0));
    EXPECT_EQ(DS_OK, plain->SetFrequency(22050));
    EXPECT_EQ(DSERR_INVALIDCALL, plain->SetFormat(&format)) << "only the primary has a format to set";
    IDirectSoundNotify* notify = nullptr;
    EXPECT_EQ(E_NOINTERFACE, plain->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)));
    void* buffer3D = nullptr;
    EXPECT_EQ(E_NOINTERFACE, plain->QueryInterface(IID_IDirectSound3DBuffer, &buffer3D));
    plain->Release();

    IDirectSoundBuffer* full = nullptr;
    ASSERT_EQ(DS_OK, Create(20, 0xE2, 1000, &format, &full));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetVolume(-10001));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetVolume(1));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetPan(10001));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetFrequency(99));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetFrequency(100001));
    EXPECT_EQ(DS_OK, full->SetFrequency(100000));
    EXPECT_EQ(DS_OK, full->SetFrequency(DSBFREQUENCY_ORIGINAL));
    DWORD frequency = 0;
    full->GetFrequency(&frequency);
    EXPECT_EQ(22050u, frequency);
    EXPECT_EQ(DSERR_INVALIDPARAM, full->Play(0, 0, 2));
    EXPECT_EQ(DSERR_INVALIDPARAM, full->SetCurrentPosition(1000));
    EXPECT_EQ(2u, full->AddRef());
    EXPECT_EQ(1u, full->Release());
    EXPECT_EQ(0u, full->Release());
}

TEST_F(DirectSoundTest, CursorsMoveWithPlayAndStopKeepsThePosition)
{
    WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(DS_OK, Create(20, 0xE2, 44100 * 4, &format, &buffer));
    DWORD play = 1, write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(0u, play);
    EXPECT_EQ(0u, write);
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
    Advance(100);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(4410u * 4, play);
    EXPECT_GT(write, play);
    ASSERT_EQ(DS_OK, buffer->Stop());
    Advance(100);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(4410u * 4, play);
    EXPECT_EQ(play, write);
    ASSERT_EQ(DS_OK, buffer->SetCurrentPosition(4 * 100 + 3));  // rounded down to a whole frame
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(400u, play);
    buffer->Release();
}

TEST_F(DirectSoundTest, NotificationsFireOncePerCrossingAndOnStop)
{
    WAVEFORMATEX format = PcmFormat(1, 16, 44100);
    IDirectSoundBuffer* buffer = nullptr;
    const DWORD bytes = 441 * 2 * 4;  // 40 ms, four 10 ms blocks
    ASSERT_EQ(DS_OK, Create(20, 0x181E0, bytes, &format, &buffer));
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(DS_OK, buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)));
    HANDLE block = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE quarter = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DSBPOSITIONNOTIFY positions[] = {
        {882, block}, {1764, block}, {2646, block}, {bytes - 1, block}, {882, quarter}, {DSBPN_OFFSETSTOP, stop}};
    ASSERT_EQ(DS_OK, notify->SetNotificationPositions(6, positions));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    EXPECT_EQ(DSERR_INVALIDCALL, notify->SetNotificationPositions(6, positions)) << "not while playing";

    int blocks = 0, quarters = 0;
    for (int ms = 0; ms < 100; ++ms) {
        Advance(1);
        blocks += WaitForSingleObject(block, 0) == WAIT_OBJECT_0;
        quarters += WaitForSingleObject(quarter, 0) == WAIT_OBJECT_0;
        EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(stop, 0));
    }
    EXPECT_EQ(10, blocks) << "100 ms over 10 ms blocks";
    EXPECT_EQ(3, quarters) << "at 10, 50 and 90 ms";
    ASSERT_EQ(DS_OK, buffer->Stop());
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(stop, 0));
    ASSERT_EQ(DS_OK, buffer->Stop());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(stop, 0)) << "a stopped buffer does not stop again";

    ASSERT_EQ(DS_OK, buffer->SetCurrentPosition(0));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, 0));
    Advance(45);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(stop, 0)) << "the end of a sound played once";

    CloseHandle(block);
    CloseHandle(quarter);
    CloseHandle(stop);
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
    Advance(50);  // closed events are passed over
    notify->Release();
    buffer->Release();
}

TEST_F(DirectSoundTest, TheDeviceOpensTheFixedOutputAndTheListenerCommitsDeferredSettings)
{
    WAVEFORMATEX format{};
    DWORD written = 0;
    ASSERT_EQ(DS_OK, m_device.m_pPrimaryBuffer->GetFormat(&format, sizeof format, &written));
    EXPECT_EQ(44100u, format.nSamplesPerSec);
    EXPECT_EQ(16, format.wBitsPerSample);
    EXPECT_EQ(2, format.nChannels);
    DWORD status = 0;
    m_device.m_pPrimaryBuffer->GetStatus(&status);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);

    IDirectSound3DListener* listener = m_device.m_pListener;
    D3DVECTOR position{};
    listener->GetPosition(&position);
    EXPECT_EQ(-1.0f, position.z);
    float factor = 0;
    listener->GetDopplerFactor(&factor);
    EXPECT_EQ(9.9f, factor);
    listener->GetRolloffFactor(&factor);
    EXPECT_EQ(0.25f, factor);

    ASSERT_EQ(DS_OK, listener->SetPosition(1, 2, 3, DS3D_DEFERRED));
    listener->GetPosition(&position);
    EXPECT_EQ(0.0f, position.x) << "deferred until the commit";
    ASSERT_EQ(DS_OK, listener->SetVelocity(4, 0, 0, DS3D_IMMEDIATE));
    ASSERT_EQ(DS_OK, listener->CommitDeferredSettings());
    listener->GetPosition(&position);
    EXPECT_EQ(1.0f, position.x);
    D3DVECTOR velocity{};
    listener->GetVelocity(&velocity);
    EXPECT_EQ(4.0f, velocity.x) << "an immediate change survives the commit";
    EXPECT_EQ(DSERR_INVALIDPARAM, listener->SetDopplerFactor(10.5f, DS3D_IMMEDIATE));
    EXPECT_EQ(DSERR_INVALIDPARAM, listener->SetRolloffFactor(0.5f, 2));

    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_TRUE(m_device.GetCaps(&caps));
    EXPECT_EQ(100u, caps.dwMinSecondarySampleRate);
    EXPECT_EQ(100000u, caps.dwMaxSecondarySampleRate);

    m_device.Release();
    m_device.Release();
    EXPECT_EQ(nullptr, m_device.GetDirectSound());
    EXPECT_FALSE(backend::headless_audio::IsOpen());
    ASSERT_TRUE(m_device.Create(Window(), 16, 48000));
    EXPECT_TRUE(backend::headless_audio::IsOpen());
}

TEST(SoundLock, DeleteWithoutInitDoesNothingAndGuardsOnlyWhileReady)
{
    FxDSDeleteLock();
    EXPECT_FALSE(g_fxdsLockReady.load());
    { FxDSLockScope unguarded; }
    FxDSInitLock();
    EXPECT_TRUE(g_fxdsLockReady.load());
    {
        FxDSLockScope guarded;
        EXPECT_TRUE(TryEnterCriticalSection(&g_fxdsLock)) << "the lock is recursive";
        LeaveCriticalSection(&g_fxdsLock);
    }
    FxDSDeleteLock();
    EXPECT_FALSE(g_fxdsLockReady.load());
}

}  // namespace
}  // namespace fennic::test
