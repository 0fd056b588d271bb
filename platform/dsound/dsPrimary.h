// The primary buffer (the output itself) and the 3D listener it carries.
#pragma once

#include <atomic>

#include "platform/dsound/dsMixer.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/comObject.h"

namespace fennic::dsound {

class SoundDevice;

class PrimaryBuffer final : public win32::ComObject<IDirectSoundBuffer, IDirectSound3DListener> {
public:
    PrimaryBuffer(SoundDevice* device, DWORD flags);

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

    HRESULT GetAllParameters(LPDS3DLISTENER listener) override;
    HRESULT GetDistanceFactor(D3DVALUE* factor) override;
    HRESULT GetDopplerFactor(D3DVALUE* factor) override;
    HRESULT GetOrientation(LPD3DVECTOR front, LPD3DVECTOR top) override;
    HRESULT GetPosition(LPD3DVECTOR position) override;
    HRESULT GetRolloffFactor(D3DVALUE* factor) override;
    HRESULT GetVelocity(LPD3DVECTOR velocity) override;
    HRESULT SetAllParameters(LPCDS3DLISTENER listener, DWORD apply) override;
    HRESULT SetDistanceFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetDopplerFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX, D3DVALUE topY,
                           D3DVALUE topZ, DWORD apply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetRolloffFactor(D3DVALUE factor, DWORD apply) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

    // The device forgets its primary when the primary goes.
    void DetachDevice() { m_device = nullptr; }

private:
    ~PrimaryBuffer() override;
    void* Find(REFIID riid) override;
    DWORD Size() const;

    SoundDevice* m_device;  // holds a reference while the primary lives
    Mixer& m_mixer;
    const DWORD m_flags;
    // Under the mixer's lock.
    WAVEFORMATEX m_format;
    bool m_playing = false;
    LONG m_volume = 0;
    LONG m_pan = 0;
};

}  // namespace fennic::dsound
