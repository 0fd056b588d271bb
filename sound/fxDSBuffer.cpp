// FxDSBuffer: loading a WAVE file into a static buffer, duplicates, playing, stopping and lost buffers.
#include "sound/fxDSBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/afx/afxDebug.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "sound/fxWaveReason.h"

IMPLEMENT_DYNAMIC(FxDSBuffer, CObject)

namespace {

constexpr const char* kNotPlayable = "its samples are not 8- or 16-bit PCM, mono or stereo, at 100 to 100000 Hz";

// One call passed on to the sound buffer, its result kept in result; FALSE when there is no buffer.
template <typename Call>
BOOL PassOn(IDirectSoundBuffer* buffer, HRESULT& result, Call call)
{
    ASSERT(buffer != nullptr);
    if (!buffer)
        return FALSE;
    result = call(buffer);
    return SUCCEEDED(result) ? TRUE : FALSE;
}

}  // namespace

FxDSBuffer::FxDSBuffer()
    : m_pDevice(nullptr),
      m_pDSB(nullptr),
      m_pwfx(nullptr),
      m_pbData(nullptr),
      m_hResult(0),
      m_bHardware(FALSE),
      m_cbSize(0)
{
    std::memset(&m_dsbd, 0, sizeof m_dsbd);
}

FxDSBuffer::~FxDSBuffer() { Release(); }

void FxDSBuffer::FreeData()
{
    if (m_pbData) {
        GlobalFree(m_pbData);
        m_pbData = nullptr;
    }
}

BOOL FxDSBuffer::CreateSoundBuffer(DWORD dwFlags, DWORD dwBytes)
{
    ASSERT(m_pDevice != nullptr && m_pDevice->GetDirectSound() != nullptr);
    if (!m_pDevice || !m_pDevice->GetDirectSound())
        return FALSE;
    std::memset(&m_dsbd, 0, sizeof m_dsbd);
    m_dsbd.dwSize = kDsBufferDescSize;
    m_dsbd.dwFlags = dwFlags;
    m_dsbd.dwBufferBytes = dwBytes;
    m_dsbd.lpwfxFormat = m_pwfx;
    if (m_pDSB) {  // never drop a buffer that still plays
        m_pDSB->Stop();
        m_pDSB->Release();
    }
    m_pDSB = nullptr;
    {
        FxDSLockScope lock;
        m_hResult = m_pDevice->GetDirectSound()->CreateSoundBuffer(&m_dsbd, &m_pDSB, nullptr);
        if (FAILED(m_hResult))
            return FALSE;
    }
    DSBCAPS caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    m_hResult = m_pDSB->GetCaps(&caps);
    if (FAILED(m_hResult))
        return FALSE;
    m_bHardware = (caps.dwFlags & DSBCAPS_LOCHARDWARE) ? TRUE : FALSE;
    return TRUE;
}

BOOL FxDSBuffer::Load(FxDS* pDevice, LPCSTR pszFileName)
{
    ASSERT(pDevice != nullptr);
    ASSERT(pszFileName != nullptr);
    if (!pDevice || !pszFileName)
        return FALSE;
    // The name may be this object's own (a restore): keep a copy before anything is released.
    CString strFileName(pszFileName);
    Release();
    return LoadSound(pDevice, strFileName, FXDSBUFFER_FLAGS);
}

BOOL FxDSBuffer::FitsOneBuffer(LPCSTR pszFileName)
{
    // Samples no buffer can hold are refused before any of them is read.
    HMMIO hmmio = nullptr;
    WAVEFORMATEX* format = nullptr;
    MMCKINFO riff{};
    MMCKINFO data{};
    if (WaveFileOpen(pszFileName, &hmmio, &format, &riff) != 0)
        return FALSE;
    const int found = WaveFileSeekData(&hmmio, &data, &riff);
    const BOOL holds = found == 0 && HoldsAFrame(*format, data.cksize);
    WaveFileClose(&hmmio, &format);
    if (!holds)
        return FALSE;
    if (data.cksize <= FXDSBUFFER_MAX_BYTES)
        return TRUE;
    char text[160];
    std::snprintf(text, sizeof text, "its %lu bytes of samples are more than one sound buffer holds (%lu)",
                  static_cast<unsigned long>(data.cksize), static_cast<unsigned long>(FXDSBUFFER_MAX_BYTES));
    fennic::wave::SetFailure("toolarge", text);
    return FALSE;
}

const char* FxDSBuffer::NotPlayableText() { return kNotPlayable; }

BOOL FxDSBuffer::HoldsAFrame(const WAVEFORMATEX& format, DWORD dataBytes)
{
    // A sound without one whole frame has nothing to play, loaded or streamed; a sound buffer holds
    // a few bytes at least.
    if (dataBytes < std::max<DWORD>(1, format.nBlockAlign)) {
        fennic::wave::SetFailure("nosamples", "it holds no samples");
        return FALSE;
    }
    if (dataBytes < DSBSIZE_MIN) {
        fennic::wave::SetFailure("nosamples", "it holds too few samples (" + std::to_string(dataBytes) +
                                                  (dataBytes == 1 ? " byte" : " bytes") + "; a sound buffer holds " +
                                                  std::to_string(DSBSIZE_MIN) + " bytes at least)");
        return FALSE;
    }
    return TRUE;
}

BOOL FxDSBuffer::LoadSound(FxDS* pDevice, const CString& strFileName, DWORD dwFlags)
{
    m_pDevice = pDevice;
    m_strFileName = strFileName;
    m_pbData = nullptr;

    fennic::wave::ClearFailure();
    if (!FitsOneBuffer(m_strFileName))
        return FALSE;
    DWORD cSamples = 0;
    if (WaveFileLoad(m_strFileName, &m_cbSize, &cSamples, &m_pwfx, &m_pbData) != 0)
        return FALSE;
    if (!CreateSoundBuffer(dwFlags, m_cbSize)) {
        if (m_hResult == DSERR_BADFORMAT)
            fennic::wave::SetFailure("format", kNotPlayable);
        FreeData();
        return FALSE;
    }

    LPVOID pvAudio1 = nullptr;
    LPVOID pvAudio2 = nullptr;
    DWORD cbAudio1 = 0;
    DWORD cbAudio2 = 0;
    m_hResult = m_pDSB->Lock(0, m_cbSize, &pvAudio1, &cbAudio1, &pvAudio2, &cbAudio2, 0);
    if (FAILED(m_hResult)) {
        FreeData();
        return FALSE;
    }
    ASSERT(pvAudio1 != nullptr);
    ASSERT(cbAudio1 == m_cbSize);
    ASSERT(pvAudio2 == nullptr && cbAudio2 == 0);
    // Copy no more than each region holds, whatever the regions turned out to be.
    DWORD cbFirst = std::min<DWORD>(cbAudio1, m_cbSize);
    if (pvAudio1)
        std::memcpy(pvAudio1, m_pbData, cbFirst);
    if (pvAudio2 && m_cbSize > cbFirst)
        std::memcpy(pvAudio2, m_pbData + cbFirst, std::min<DWORD>(cbAudio2, m_cbSize - cbFirst));
    m_hResult = m_pDSB->Unlock(pvAudio1, cbAudio1, pvAudio2, cbAudio2);
    if (FAILED(m_hResult)) {
        FreeData();
        return FALSE;
    }

    m_hResult = m_pDSB->SetVolume(0);
    if (FAILED(m_hResult)) {
        FreeData();
        return FALSE;
    }
    FreeData();
    return TRUE;
}

BOOL FxDSBuffer::Duplicate(FxDS* pDevice, FxDSBuffer* pSource)
{
    ASSERT(pSource != nullptr);
    if (!pSource)
        return FALSE;
    if (pSource->IsHardware())
        return FALSE;
    // Duplicating itself would release the very sound it copies; a source without a sound has
    // nothing to share.
    if (pSource == this || !pSource->m_pDSB || !pSource->m_pwfx || !pDevice || !pDevice->GetDirectSound())
        return FALSE;
    Release();

    const SIZE_T cbFormat = sizeof(WAVEFORMATEX) + pSource->m_pwfx->cbSize;
    m_pwfx = static_cast<WAVEFORMATEX*>(GlobalAlloc(GPTR, cbFormat));
    ASSERT(m_pwfx != nullptr);
    if (!m_pwfx)
        return FALSE;
    std::memcpy(m_pwfx, pSource->m_pwfx, cbFormat);

    // The descriptor describes this buffer: its format pointer is this object's own block, which
    // lives as long as this buffer does, not the source's.
    m_dsbd = pSource->m_dsbd;
    m_dsbd.lpwfxFormat = m_pwfx;

    m_pDevice = pDevice;
    m_strFileName = pSource->m_strFileName;
    m_cbSize = pSource->m_cbSize;
    m_bHardware = FALSE;
    m_pbData = nullptr;

    m_hResult = m_pDevice->GetDirectSound()->DuplicateSoundBuffer(pSource->m_pDSB, &m_pDSB);
    return SUCCEEDED(m_hResult) ? TRUE : FALSE;
}

void FxDSBuffer::Release()
{
    if (m_pDSB) {
        m_pDSB->Stop();
        m_pDSB->Release();
        m_pDSB = nullptr;
    }
    if (m_pwfx) {
        GlobalFree(m_pwfx);
        m_pwfx = nullptr;
    }
    FreeData();
    m_pDevice = nullptr;
}

BOOL FxDSBuffer::Play(DWORD dwFlags)
{
    if (!HasDevice())
        return FALSE;
    DWORD dwStatus = 0;
    m_hResult = m_pDSB->GetStatus(&dwStatus);
    if (FAILED(m_hResult))
        return FALSE;
    if (dwStatus & DSBSTATUS_PLAYING)
        m_pDSB->Stop();  // the play position stays where it is
    if (dwStatus & DSBSTATUS_BUFFERLOST) {
        TRACE("Fennic> DirectSoundBuffer is lost. Filename is %s.\n", static_cast<LPCSTR>(m_strFileName));
        if (!Restore())
            return FALSE;
        if (!m_pDSB)
            return FALSE;
    }
    m_hResult = m_pDSB->Play(0, 0, dwFlags);
    return SUCCEEDED(m_hResult) ? TRUE : FALSE;
}

BOOL FxDSBuffer::Stop()
{
    if (!HasDevice())
        return FALSE;
    m_pDSB->Stop();
    m_pDSB->SetCurrentPosition(0);
    return TRUE;
}

BOOL FxDSBuffer::Restore()
{
    ASSERT(m_pDevice != nullptr);
    if (!m_pDevice)
        return FALSE;
    CString strFileName(m_strFileName);
    return Load(m_pDevice, strFileName);
}

BOOL FxDSBuffer::SetVolume(LONG lVolume)
{
    return PassOn(m_pDSB, m_hResult, [&](IDirectSoundBuffer* buffer) { return buffer->SetVolume(lVolume); });
}

BOOL FxDSBuffer::GetVolume(LONG* plVolume)
{
    return PassOn(m_pDSB, m_hResult, [&](IDirectSoundBuffer* buffer) { return buffer->GetVolume(plVolume); });
}

BOOL FxDSBuffer::SetPan(LONG lPan)
{
    return PassOn(m_pDSB, m_hResult, [&](IDirectSoundBuffer* buffer) { return buffer->SetPan(lPan); });
}

BOOL FxDSBuffer::GetStatus(DWORD* pdwStatus)
{
    return PassOn(m_pDSB, m_hResult, [&](IDirectSoundBuffer* buffer) { return buffer->GetStatus(pdwStatus); });
}

DWORD FxDSBuffer::IsLost()
{
    ASSERT(m_pDSB != nullptr);
    if (!m_pDSB)
        return 0;
    DWORD dwStatus = 0;
    m_hResult = m_pDSB->GetStatus(&dwStatus);
    if (FAILED(m_hResult))
        return 0;
    return dwStatus & DSBSTATUS_BUFFERLOST;
}

DWORD FxDSBuffer::IsPlaying()
{
    ASSERT(m_pDSB != nullptr);
    if (!m_pDSB)
        return 0;
    DWORD dwStatus = 0;
    m_hResult = m_pDSB->GetStatus(&dwStatus);
    if (FAILED(m_hResult))
        return 0;
    return dwStatus & DSBSTATUS_PLAYING;
}
