// FxDSStreamBuffer on the caller's side: loading, the full fill, playing, stopping, rewinding and closing.
#include "sound/fxDSStreamBuffer.h"

#include <cstring>

#include "platform/afx/afxDebug.h"
#include "platform/win32/globalMemory.h"
#include "platform/win32/sync.h"
#include "sound/fxDSStreamLock.h"
#include "sound/fxWave.h"
#include "sound/fxWaveReason.h"

IMPLEMENT_DYNAMIC(FxDSStreamBuffer, CObject)

using fennic::stream::LockScope;

namespace {

// PCM as the sound buffers take it: the plain record, or the extensible one naming PCM samples.
bool IsPcm(const WAVEFORMATEX* format)
{
    if (format->wFormatTag == WAVE_FORMAT_PCM)
        return true;
    if (format->wFormatTag != WAVE_FORMAT_EXTENSIBLE ||
        format->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX))
        return false;
    return reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format)->SubFormat == KSDATAFORMAT_SUBTYPE_PCM;
}

}  // namespace

FxDSStreamBuffer::FxDSStreamBuffer()
    : m_pNotify(nullptr),
      m_hmmio(nullptr),
      m_bAwaitsWorker(FALSE),
      m_dwServedBy(0),
      m_bPolled(FALSE),
      m_hrWorker(0),
      m_bFreshFill(FALSE),
      m_bFillMetEnd(FALSE),
      m_bFillLooped(FALSE)
{
    std::memset(&m_wi, 0, sizeof m_wi);
    std::memset(&m_ckData, 0, sizeof m_ckData);
    std::memset(&m_ckRiff, 0, sizeof m_ckRiff);
    std::memset(m_aPosNotify, 0, sizeof m_aPosNotify);
    m_hEvents[0] = m_hEvents[1] = nullptr;
}

FxDSStreamBuffer::~FxDSStreamBuffer() { Close(); }

HRESULT& FxDSStreamBuffer::Result()
{
    // The caller's thread may read m_hResult at any time; the worker keeps its results apart.
    return m_dwServedBy != 0 && m_dwServedBy == GetCurrentThreadId() ? m_hrWorker : m_hResult;
}

BYTE FxDSStreamBuffer::Silence() const { return m_pwfx && m_pwfx->wBitsPerSample == 8 ? 0x80 : 0x00; }

void FxDSStreamBuffer::AdvanceWriteOffset(DWORD dwBytes)
{
    m_wi.dwWriteOffset += dwBytes;
    if (m_wi.dwWriteOffset >= m_wi.dwBufferSize)
        m_wi.dwWriteOffset -= m_wi.dwBufferSize;
}

FxDSWaveInfo FxDSStreamBuffer::GetWaveInfo() const
{
    LockScope lock;
    return m_wi;
}

void FxDSStreamBuffer::ChooseSizes()
{
    const std::uint64_t align = m_pwfx->nBlockAlign != 0 ? m_pwfx->nBlockAlign : 1;
    std::uint64_t step = m_wi.dwNotifyStep;
    std::uint64_t size = m_wi.dwBufferSize;
    if (step == 0 && size != 0)
        step = size / FXDSSTREAM_BLOCKS / align * align;
    else if (step == 0)
        step = (std::uint64_t{m_pwfx->nSamplesPerSec} + FXDSSTREAM_BLOCKS - 1) / FXDSSTREAM_BLOCKS * align;
    // A buffer size set alone becomes 16 whole blocks (a longer buffer would be refilled a block
    // behind at every turn); too small for that, it becomes 0 and no buffer is made.
    if (size == 0 || m_wi.dwNotifyStep == 0)
        size = step * FXDSSTREAM_BLOCKS;
    if (size > DSBSIZE_MAX)
        return;  // no such buffer can be made; the creation fails on the sizes as they stand
    m_wi.dwNotifyStep = static_cast<DWORD>(step);
    m_wi.dwBufferSize = static_cast<DWORD>(size);
}

BOOL FxDSStreamBuffer::Load(FxDS* pDevice, LPCSTR pszFileName)
{
    ASSERT(pDevice != nullptr);
    ASSERT(pszFileName != nullptr);
    if (!pDevice || !pszFileName)
        return FALSE;
    LockScope lock;
    CString strFileName(pszFileName);  // the name may be this object's own
    Close();
    m_pDevice = pDevice;
    m_strFileName = strFileName;

    fennic::wave::ClearFailure();
    if (WaveFileOpen(m_strFileName, &m_hmmio, &m_pwfx, &m_ckRiff) != 0)
        return FALSE;
    if (!IsPcm(m_pwfx)) {
        fennic::wave::SetFailure("format", NotPlayableText());
        WaveFileClose(&m_hmmio, &m_pwfx);
        return FALSE;
    }
    Result() = WaveFileSeekData(&m_hmmio, &m_ckData, &m_ckRiff);
    if (Result() != 0 || !HoldsAFrame(*m_pwfx, m_ckData.cksize)) {
        WaveFileClose(&m_hmmio, &m_pwfx);
        return FALSE;
    }
    ChooseSizes();
    TRACE("Fennic> BufferSize = %d\n", static_cast<int>(m_wi.dwBufferSize));
    if (!CreateSoundBuffer(FXDSSTREAM_FLAGS, m_wi.dwBufferSize)) {
        if (m_hResult == DSERR_BADFORMAT)
            fennic::wave::SetFailure("format", NotPlayableText());
        WaveFileClose(&m_hmmio, &m_pwfx);
        return FALSE;
    }
    m_wi.bFoundEnd = FALSE;
    m_wi.dwWriteOffset = 0;
    m_wi.bLooping = FALSE;
    {
        FxDSLockScope soundLock;
        Result() = m_pDSB->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_pNotify));
        if (FAILED(Result()))
            return FALSE;
    }
    FillDataBuffer();
    m_wi.bPlayDone = FALSE;
    return TRUE;
}

UINT FxDSStreamBuffer::ReadData(BYTE* pbDest, DWORD dwBytes)
{
    UINT got = 0;
    WaveFileRead(m_hmmio, dwBytes, pbDest, &m_ckData, &got);
    // The bytes of a frame that the data chunk cuts off are not played, as a static buffer plays
    // whole frames only; a loop thus starts every pass on a frame.
    if (got < dwBytes && m_pwfx->nBlockAlign > 1)
        got -= got % m_pwfx->nBlockAlign;
    return got;
}

DWORD FxDSStreamBuffer::ReadLooping(BYTE* pbBlock, DWORD dwFilled, DWORD dwLength)
{
    // Every pass must bring something: data that cannot be read again (an empty data chunk, a
    // file cut short) ends the looping, and the caller pads the block as for a stream played once.
    while (dwFilled < dwLength) {
        UINT got = 0;
        if (WaveFileSeekData(&m_hmmio, &m_ckData, &m_ckRiff) == 0)
            got = ReadData(pbBlock + dwFilled, dwLength - dwFilled);
        if (got == 0) {
            m_wi.bLooping = FALSE;
            break;
        }
        dwFilled += got;
    }
    return dwFilled;
}

BOOL FxDSStreamBuffer::FillDataBuffer()
{
    LockScope lock;
    ASSERT(m_pDSB != nullptr);
    if (!m_pDSB)
        return FALSE;
    const DWORD n = m_wi.dwBufferSize;
    LPVOID p1 = nullptr;
    LPVOID p2 = nullptr;
    DWORD len1 = 0;
    DWORD len2 = 0;
    {
        FxDSLockScope soundLock;
        Result() = m_pDSB->Lock(0, n, &p1, &len1, &p2, &len2, 0);
    }
    ASSERT(p2 == nullptr && len2 == 0);
    if (len1 != n)
        TRACE("Fennic> FillDataBuffer::dwBytes != dwLen1\n");
    if (FAILED(Result()))
        return FALSE;
    ASSERT(p1 != nullptr && len1 != 0);
    ASSERT(m_wi.dwWriteOffset < m_wi.dwBufferSize);

    BYTE* block = static_cast<BYTE*>(p1);
    const UINT got = ReadData(block, len1);
    m_bFreshFill = TRUE;
    m_bFillLooped = m_wi.bLooping;
    m_bFillMetEnd = got < len1 ? TRUE : FALSE;
    if (got < len1) {
        TRACE("Fennic> FillDataBuffer:: Actual written is less than dwlen1\n");
        DWORD filled = got;
        if (m_wi.bLooping) {
            filled = ReadLooping(block, filled, len1);
            ASSERT(!m_wi.bFoundEnd);
        }
        if (!m_wi.bLooping) {
            if (filled < m_wi.dwNotifyStep)
                m_wi.bFoundEnd = TRUE;
            std::memset(block + filled, Silence(), len1 - filled);
        }
    }
    {
        FxDSLockScope soundLock;
        Result() = m_pDSB->Unlock(p1, len1, nullptr, 0);
    }
    AdvanceWriteOffset(len1);
    m_wi.dwProgress = 0;
    m_wi.dwLastPos = 0;
    return TRUE;
}

BOOL FxDSStreamBuffer::PlayStream(BOOL bLooping)
{
    LockScope lock;
    if (!HasDevice())
        return FALSE;
    DWORD dwStatus = 0;
    Result() = m_pDSB->GetStatus(&dwStatus);
    if (FAILED(Result()))
        return FALSE;
    if (dwStatus & DSBSTATUS_PLAYING)
        m_pDSB->Stop();
    if (dwStatus & DSBSTATUS_BUFFERLOST) {
        TRACE("Fennic> DirectSoundBuffer is lost. Filename is %s.\n", static_cast<LPCSTR>(m_strFileName));
        Result() = m_pDSB->Restore();
        if (FAILED(Result()))
            return FALSE;
    }
    TRACE("Fennic> Play Stream.\n");
    SetupNotifications();
    if (m_bFreshFill) {
        // A worker that saw the stop of an earlier play may have counted the cursor's stop position
        // after the fill: the count starts again with the cursor at 0.
        m_wi.dwProgress = 0;
        m_wi.dwLastPos = 0;
        // A fill that met the end of the data was made for the other way of ending (Load fills as
        // for a stream played once): fill again, so that a looping stream goes on from the start at
        // once and one played once is followed by silence, not by its start.
        if (m_bFillMetEnd && !m_bFillLooped != !bLooping && WaveFileSeekData(&m_hmmio, &m_ckData, &m_ckRiff) == 0) {
            m_wi.bLooping = bLooping;
            m_wi.bFoundEnd = FALSE;
            FillDataBuffer();
        }
    }

    FxDSLockScope soundLock;
    Result() = m_pDSB->SetCurrentPosition(0);
    if (FAILED(Result()))
        return FALSE;
    m_wi.bPlayDone = FALSE;
    // Data that could not be read again has ended the stream already; it drains as one played once.
    m_wi.bLooping = bLooping && !m_wi.bFoundEnd;
    TRACE("Fennic> Calling play\n");
    Result() = m_pDSB->Play(0, 0, DSBPLAY_LOOPING);
    return SUCCEEDED(Result()) ? TRUE : FALSE;
}

void FxDSStreamBuffer::CloseEvents()
{
    for (HANDLE& event : m_hEvents) {
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
}

void FxDSStreamBuffer::LetWorkerGo()
{
    // Closing the events fails the worker's wait, and a worker that was woken before sees that the
    // events it woke on are gone; either way it lets go of this buffer without touching it again.
    LockScope lock;
    CloseEvents();
    m_bAwaitsWorker = FALSE;
    m_bPolled = FALSE;
    const DWORD self = GetCurrentThreadId();
    ASSERT(m_dwServedBy != self);
    if (m_dwServedBy != self)
        fennic::stream::WaitUnlocked([this] { return m_dwServedBy == 0; });
}

BOOL FxDSStreamBuffer::SetupNotifications()
{
    LockScope lock;
    // Events of an earlier play are closed and their worker gone before new ones are made, so one
    // worker at most serves this buffer and no handle is left open.
    LetWorkerGo();
    FxDSAddStream(this);
    for (HANDLE& event : m_hEvents) {
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (!event) {
            ReleaseNotifications();
            return FALSE;
        }
    }
    const DWORD step = m_wi.dwNotifyStep;
    DWORD offset = step;
    for (int k = 0; k < FXDSSTREAM_BLOCKS; ++k) {
        if (k > 0)
            offset = m_aPosNotify[k - 1].dwOffset + step;
        m_aPosNotify[k].dwOffset = offset;
        m_aPosNotify[k].hEventNotify = m_hEvents[0];
        TRACE("Fennic> Set notifies for position %lu\n", static_cast<unsigned long>(offset));
    }
    m_aPosNotify[FXDSSTREAM_BLOCKS - 1].dwOffset -= 1;
    m_aPosNotify[FXDSSTREAM_BLOCKS].dwOffset = DSBPN_OFFSETSTOP;
    m_aPosNotify[FXDSSTREAM_BLOCKS].hEventNotify = m_hEvents[1];

    m_bAwaitsWorker = TRUE;
    HANDLE thread = CreateThread(nullptr, 0, FxDSStreamThread, nullptr, 0, nullptr);
    if (thread) {
        CloseHandle(thread);  // the worker runs on; nothing waits for it by its handle
    } else if (!ThreadsAvailable()) {
        m_bAwaitsWorker = FALSE;
        m_bPolled = TRUE;
    } else {
        ReleaseNotifications();
        return FALSE;
    }

    ASSERT(m_pNotify != nullptr);
    Result() = m_pNotify ? m_pNotify->SetNotificationPositions(FXDSSTREAM_POSITIONS, m_aPosNotify) : E_POINTER;
    if (FAILED(Result())) {
        // The worker cannot have taken this buffer yet (it needs the stream lock held here); once
        // the events are closed it finds nothing to serve and ends.
        ReleaseNotifications();
        return FALSE;
    }
    return TRUE;
}

void FxDSStreamBuffer::ReleaseNotifications()
{
    LockScope lock;
    FxDSRemoveStream(this);
    m_bAwaitsWorker = FALSE;
    m_bPolled = FALSE;
    CloseEvents();
}

BOOL FxDSStreamBuffer::Stop()
{
    LockScope lock;
    if (!HasDevice())
        return FALSE;
    TRACE("Fennic> Stop Stream.\n");
    m_wi.bPlayDone = TRUE;
    if (PlayingNow()) {
        FxDSLockScope soundLock;
        m_pDSB->Stop();
    }
    ResetWavePlayer();
    return TRUE;
}

BOOL FxDSStreamBuffer::PlayingNow()
{
    DWORD dwStatus = 0;
    Result() = m_pDSB->GetStatus(&dwStatus);
    return SUCCEEDED(Result()) && (dwStatus & DSBSTATUS_PLAYING) ? TRUE : FALSE;
}

BOOL FxDSStreamBuffer::ResetWavePlayer()
{
    LockScope lock;
    ASSERT(!m_pDSB || !PlayingNow());
    TRACE("Fennic> Resetting wave player\n");
    if (WaveFileSeekData(&m_hmmio, &m_ckData, &m_ckRiff) != 0) {
        TRACE("Fennic> Error seeking to file in ResetWavePlayer\n");
        return FALSE;
    }
    m_wi.bFoundEnd = FALSE;
    m_wi.dwWriteOffset = 0;
    TRACE("Fennic> Reset: Filldatabuffer\n");
    FillDataBuffer();
    m_wi.bPlayDone = FALSE;
    return TRUE;
}

BOOL FxDSStreamBuffer::Restore()
{
    LockScope lock;
    ASSERT(m_pDSB != nullptr);
    if (!m_pDSB)
        return FALSE;
    Result() = m_pDSB->Restore();
    return SUCCEEDED(Result()) ? TRUE : FALSE;
}

void FxDSStreamBuffer::Close()
{
    LockScope lock;
    Stop();
    // Before anything is released: the worker lets go and the list forgets this buffer.
    LetWorkerGo();
    fennic::stream::ForgetStream(this);
    {
        FxDSLockScope soundLock;
        WaveFileClose(&m_hmmio, &m_pwfx);
        if (m_pNotify) {
            m_pNotify->Release();
            m_pNotify = nullptr;
        }
        if (m_pDSB) {
            m_pDSB->Release();
            m_pDSB = nullptr;
        }
    }
    if (m_pwfx) {
        GlobalFree(m_pwfx);
        m_pwfx = nullptr;
    }
    m_pDevice = nullptr;
}
