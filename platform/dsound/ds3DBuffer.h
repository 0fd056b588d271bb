// IDirectSound3DBuffer of a secondary buffer: its 3D settings, checked, deferred, and placed in the mix.
#pragma once

#include "platform/dsound/dsListener.h"
#include "platform/dsound/dsMixer.h"
#include "platform/dsound/dsound.h"

namespace fennic::dsound {

class Sound3DBuffer final : public IDirectSound3DBuffer {
public:
    // owner is the buffer this interface belongs to: references and other interfaces are its. The
    // voice is placed from now on, whenever these settings or the listener's change.
    Sound3DBuffer(IUnknown& owner, Mixer& mixer, Voice& voice, bool muteAtMax);
    ~Sound3DBuffer();
    Sound3DBuffer(const Sound3DBuffer&) = delete;
    Sound3DBuffer& operator=(const Sound3DBuffer&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override { return m_owner.QueryInterface(riid, object); }
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }

    HRESULT GetAllParameters(LPDS3DBUFFER buffer) override;
    HRESULT GetConeAngles(LPDWORD inside, LPDWORD outside) override;
    HRESULT GetConeOrientation(LPD3DVECTOR orientation) override;
    HRESULT GetConeOutsideVolume(LPLONG volume) override;
    HRESULT GetMaxDistance(D3DVALUE* distance) override;
    HRESULT GetMinDistance(D3DVALUE* distance) override;
    HRESULT GetMode(LPDWORD mode) override;
    HRESULT GetPosition(LPD3DVECTOR position) override;
    HRESULT GetVelocity(LPD3DVECTOR velocity) override;
    HRESULT SetAllParameters(LPCDS3DBUFFER buffer, DWORD apply) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
    HRESULT SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;
    HRESULT SetMaxDistance(D3DVALUE distance, DWORD apply) override;
    HRESULT SetMinDistance(D3DVALUE distance, DWORD apply) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;
    HRESULT SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply) override;

private:
    static void ListenerChanged(void* context, bool commit);
    // Under the mixer's lock: the settings in force and the listener's, given to the voice.
    void PlaceVoice();
    // A checked change: refused as a whole with DSERR_INVALIDPARAM, else made now or deferred.
    template <typename Change>
    HRESULT Set(bool valid, DWORD apply, Change change);

    IUnknown& m_owner;
    Mixer& m_mixer;
    Voice& m_voice;
    const bool m_muteAtMax;
    DeferredRecord<DS3DBUFFER> m_settings;  // under the mixer's lock
};

}  // namespace fennic::dsound
