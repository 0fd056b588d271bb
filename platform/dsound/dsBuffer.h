// Secondary sound buffers: a voice of the mixer behind IDirectSoundBuffer and IDirectSoundNotify.
#pragma once

#include <atomic>
#include <memory>

#include "platform/dsound/dsMixer.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/comObject.h"

namespace fennic::dsound {

class Sound3DBuffer;

// DS_OK for PCM that the mixer plays: 1 or 2 channels, 8 or 16 bits, 100 Hz to 100 kHz, and a block
// alignment that matches, as a plain or an extensible record with PCM samples; DSERR_BADFORMAT
// otherwise, DSERR_INVALIDPARAM for a null format. *plain (when given) gets the plain PCM record.
HRESULT CheckPcmFormat(const WAVEFORMATEX* format, WAVEFORMATEX* plain = nullptr);

class SecondaryBuffer final : public win32::ComObject<IDirectSoundBuffer, IDirectSoundNotify> {
public:
    // desc has been checked for size and is not a primary descriptor.
    static HRESULT Create(const DSBUFFERDESC& desc, SecondaryBuffer** buffer);
    // A second buffer on the same sound memory, with the controls of this one, stopped at 0.
    HRESULT Duplicate(SecondaryBuffer** duplicate);

    HRESULT GetCaps(LPDSBCAPS caps) override;
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override;
    HRESULT GetVolume(LPLONG volume) override;
    HRESULT GetPan(LPLONG pan) override;
    HRESULT GetFrequency(LPDWORD frequency) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Initialize(LPDIRECTSOUND sound, LPCDSBUFFERDESC desc) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* audio1, LPDWORD bytes1, LPVOID* audio2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override;
    HRESULT Restore() override;

    HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY positions) override;

    DWORD Flags() const { return m_flags; }

private:
    SecondaryBuffer(Mixer& mixer, DWORD flags, const WAVEFORMATEX& format, std::shared_ptr<SoundMemory> memory);
    ~SecondaryBuffer() override;
    void* Find(REFIID riid) override;
    DWORD WriteLead() const;

    Mixer& m_mixer;
    const DWORD m_flags;
    const WAVEFORMATEX m_format;
    const DWORD m_size;
    Voice m_voice;  // guarded by the mixer's lock
    std::unique_ptr<Sound3DBuffer> m_3d;  // made with DSBCAPS_CTRL3D; shares this object's references
};

}  // namespace fennic::dsound
