/// A whole sound read from a WAVE file into one secondary buffer: play, stop, volume, pan, restore.
/// \file
#pragma once

#include "platform/afx/afxObject.h"
#include "platform/afx/afxString.h"
#include "platform/dsound/dsound.h"
#include "sound/fxDS.h"

/// Creation flags of a loaded sound: static, with frequency, pan and volume control.
constexpr DWORD FXDSBUFFER_FLAGS = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

/// The most sample bytes a loaded sound holds (one sound buffer); longer music is for FxDSStreamBuffer.
constexpr DWORD FXDSBUFFER_MAX_BYTES = DSBSIZE_MAX;

/// A sound read whole from a WAVE file into one secondary buffer; the base of the stream and 3D buffers.
class FxDSBuffer : public CObject {
    DECLARE_DYNAMIC(FxDSBuffer)

public:
    FxDSBuffer();
    ~FxDSBuffer() override;
    FxDSBuffer(const FxDSBuffer&) = delete;
    FxDSBuffer& operator=(const FxDSBuffer&) = delete;

    /// Releases what it holds, then reads the file into a new static buffer on the device.
    virtual BOOL Load(FxDS* pDevice, LPCSTR pszFileName);
    /// A second buffer sharing the samples of pSource, to play the same sound twice at once.
    virtual BOOL Duplicate(FxDS* pDevice, FxDSBuffer* pSource);
    /// Plays from the current position; DSBPLAY_LOOPING loops. A lost buffer is restored first.
    virtual BOOL Play(DWORD dwFlags);
    /// Stops and rewinds to the start.
    virtual BOOL Stop();
    /// Gives a lost buffer its memory back and writes the samples into it again.
    virtual BOOL Restore();

    /// Makes the secondary buffer of dwBytes in the format m_pwfx, with the creation flags dwFlags.
    BOOL CreateSoundBuffer(DWORD dwFlags, DWORD dwBytes);
    /// Releases the buffer and frees the format and samples; a second call does nothing.
    void Release();
    /// Attenuation in hundredths of a decibel: 0 full volume, -10000 silence.
    BOOL SetVolume(LONG lVolume);
    /// The attenuation set, in hundredths of a decibel.
    BOOL GetVolume(LONG* plVolume);
    /// Pan in hundredths of a decibel: -10000 left only, 0 middle, 10000 right only.
    BOOL SetPan(LONG lPan);
    /// The buffer's DSBSTATUS_ flags.
    BOOL GetStatus(DWORD* pdwStatus);
    /// Nonzero when the buffer is lost.
    DWORD IsLost();
    /// Nonzero while the buffer plays.
    DWORD IsPlaying();
    /// Whether the buffer was made in hardware (never here: the mixer is software).
    BOOL IsHardware() const { return m_bHardware; }

    /// The device, the buffer, its format, description and samples, the last result and the file.
    ///@{
    FxDS* m_pDevice;
    IDirectSoundBuffer* m_pDSB;
    WAVEFORMATEX* m_pwfx;
    DSBUFFERDESC m_dsbd;
    BYTE* m_pbData;
    HRESULT m_hResult;
    CString m_strFileName;
    BOOL m_bHardware;
    UINT m_cbSize;
    ///@}

protected:
    /// Loading after the release: the file's samples into a new buffer made with dwFlags, at full volume.
    BOOL LoadSound(FxDS* pDevice, const CString& strFileName, DWORD dwFlags);
    /// Whether the file's data chunk fits in one buffer; FALSE with the WAVE reader's reason when not.
    static BOOL FitsOneBuffer(LPCSTR pszFileName);
    /// Whether dataBytes hold one whole frame of format; FALSE with the reason "nosamples" when not.
    static BOOL HoldsAFrame(const WAVEFORMATEX& format, DWORD dataBytes);
    /// The reason "format" of a refused load: samples no sound buffer plays.
    static const char* NotPlayableText();
    /// Whether the device and the buffer are there to be called.
    BOOL HasDevice() const { return m_pDevice && m_pDevice->GetDirectSound() && m_pDSB; }
    /// Frees the format and sample blocks.
    void FreeData();
};
