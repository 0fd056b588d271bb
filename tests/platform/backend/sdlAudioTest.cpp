// The SDL audio device with SDL's dummy or disk driver: it opens, and its callback pulls the mix.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/backend.h"
#include "platform/win32/sync.h"
#include "tests/support/soundTestSupport.h"

namespace fennic::test {
namespace {

TEST(SdlAudio, TheDeviceOpensAndItsCallbackPullsTheMix)
{
    if (backend::Current() != backend::Kind::Sdl)
        GTEST_SKIP() << "runs as its own case with FENNIC_BACKEND=sdl and SDL's dummy or disk audio driver";
    static int anything;
    FxDS device;
    ASSERT_TRUE(device.Create(reinterpret_cast<HWND>(&anything))) << dsound::LastDeviceError();

    // A steady level, so that the disk driver's file can be searched for it.
    const std::int16_t left = 1234, right = -4321;
    std::vector<std::int16_t> values;
    for (int i = 0; i < 4410; ++i) {
        values.push_back(left);
        values.push_back(right);
    }
    std::vector<std::uint8_t> bytes = Samples16(values);
    DSBUFFERDESC desc{};
    desc.dwSize = kDsBufferDescSize;
    desc.dwFlags = 0x181E0;
    desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
    WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    desc.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(DS_OK, device.GetDirectSound()->CreateSoundBuffer(&desc, &buffer, nullptr));
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(DS_OK, buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0));
    std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(p1));
    ASSERT_EQ(DS_OK, buffer->Unlock(p1, n1, p2, n2));
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(DS_OK, buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)));
    HANDLE wrapped = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DSBPOSITIONNOTIFY position{0, wrapped};
    ASSERT_EQ(DS_OK, notify->SetNotificationPositions(1, &position));
    ASSERT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));

    // The audio thread plays the 100 ms buffer round; each time round signals the event.
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(wrapped, 10000)) << "round " << round;
    {
        std::lock_guard<std::mutex> guard(dsound::Mixer::Shared().Lock());
        EXPECT_GT(dsound::Mixer::Shared().FramesMixed(), 3u * 4410);
    }
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, status);

    ASSERT_EQ(DS_OK, buffer->Stop());
    notify->Release();
    buffer->Release();
    CloseHandle(wrapped);
    device.Release();  // closes the device, which ends the disk driver's file

    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (file && driver && std::string(driver) == "disk") {
        std::vector<std::uint8_t> written = ReadFileBytes(file);
        std::size_t run = 0, longest = 0;
        for (std::size_t i = 0; i + 4 <= written.size(); i += 4) {
            auto l = static_cast<std::int16_t>(written[i] | (written[i + 1] << 8));
            auto r = static_cast<std::int16_t>(written[i + 2] | (written[i + 3] << 8));
            run = (l == left && r == right) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 4410u) << "the mixed sound reached the device, frame for frame";
    }
}

}  // namespace
}  // namespace fennic::test
