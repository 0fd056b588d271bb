// The DirectSound object: cooperative level, buffer creation and duplication, device capabilities.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/dsound/dsound.h"
#include "platform/win32/comObject.h"

namespace fennic::dsound {

class PrimaryBuffer;

class SoundDevice final : public win32::ComObject<IDirectSound> {
public:
    SoundDevice();  // the audio device has been opened for it

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override;
    HRESULT GetCaps(LPDSCAPS caps) override;
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT Compact() override;
    HRESULT GetSpeakerConfig(LPDWORD config) override;
    HRESULT SetSpeakerConfig(DWORD config) override;
    HRESULT Initialize(const GUID* device) override;

    DWORD Level() const { return m_level.load(); }
    void PrimaryGone(PrimaryBuffer* primary);

private:
    ~SoundDevice() override;
    void* Find(REFIID riid) override;

    std::atomic<DWORD> m_level{0};
    std::mutex m_lock;  // guards m_primary
    PrimaryBuffer* m_primary = nullptr;
    std::atomic<DWORD> m_speakers{DSSPEAKER_STEREO};
};

}  // namespace fennic::dsound
