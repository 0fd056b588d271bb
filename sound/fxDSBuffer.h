// A whole sound read from a WAVE file into one secondary buffer: play, stop, volume, pan, restore.
#pragma once

#include "platform/afx/afxObject.h"
#include "platform/afx/afxString.h"
#include "platform/dsound/dsound.h"
#include "sound/fxDS.h"

// Creation flags of a loaded sound: static, with frequency, pan and volume control.
constexpr DWORD FXDSBUFFER_FLAGS = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// The most sample bytes a loaded sound holds (one sound buffer); longer music is for FxDSStreamBuffer.
constexpr DWORD FXDSBUFFER_MAX_BYTES = DSBSIZE_MAX;

class FxDSBuffer : public CObject {
    DECLARE_DYNAMIC(FxDSBuffer)

public:
    FxDSBuffer();
    ~FxDSBuffer() override;
    FxDSBuffer(const FxDSBuffer&) = delete;
    FxDSBuffer& operator=(const FxDSBuffer&) = delete;

    virtual BOOL Load(FxDS* pDevice, LPCSTR pszFileName);
    virtual BOOL Duplicate(FxDS* pDevice, FxDSBuffer* pSource);
    virtual BOOL Play(DWORD dwFlags);
    virtual BOOL Stop();
    virtual BOOL Restore();

    BOOL CreateSoundBuffer(DWORD dwFlags, DWORD dwBytes);
    void Release();
    BOOL SetVolume(LONG lVolume);
    BOOL GetVolume(LONG* plVolume);
    BOOL SetPan(LONG lPan);
    BOOL GetStatus(DWORD* pdwStatus);
    DWORD IsLost();
    DWORD IsPlaying();
    BOOL IsHardware() const { return m_bHardware; }

    FxDS* m_pDevice;
    IDirectSoundBuffer* m_pDSB;
    WAVEFORMATEX* m_pwfx;
    DSBUFFERDESC m_dsbd;
    BYTE* m_pbData;
    HRESULT m_hResult;
    CString m_strFileName;
    BOOL m_bHardware;
    UINT m_cbSize;

protected:
    // Loading after the release: the file's samples into a new buffer made with dwFlags, at full volume.
    BOOL LoadSound(FxDS* pDevice, const CString& strFileName, DWORD dwFlags);
    // Whether the file's data chunk fits in one buffer; FALSE with the WAVE reader's reason when not.
    static BOOL FitsOneBuffer(LPCSTR pszFileName);
    // Whether dataBytes hold one whole frame of format; FALSE with the reason "nosamples" when not.
    static BOOL HoldsAFrame(const WAVEFORMATEX& format, DWORD dataBytes);
    // The reason "format" of a refused load: samples no sound buffer plays.
    static const char* NotPlayableText();
    BOOL HasDevice() const { return m_pDevice && m_pDevice->GetDirectSound() && m_pDSB; }
    void FreeData();
};
