// The stream worker: waits on a buffer's events, follows its play cursor and refills or silences its blocks.
#include <cstring>

#include "platform/afx/afxDebug.h"
#include "platform/win32/sync.h"
#include "sound/fxDSStreamBuffer.h"
#include "sound/fxDSStreamLock.h"

using fennic::stream::LockScope;

namespace {

// Adds the play cursor's movement since the last wake-up to the progress.
void FollowCursor(FxDSStreamBuffer* b)
{
    FxDSLockScope soundLock;
    FxDSWaveInfo& wi = b->m_wi;
    DWORD play = 0;
    DWORD write = 0;
    if (FAILED(b->m_pDSB->GetCurrentPosition(&play, &write))) {
        TRACE("Fennic> GetCurrentPos returned failure\n");
        play = wi.dwLastPos;  // nothing is known to have played
    }
    TRACE("Fennic> CurrentPos = %lu and LastPos = %lu\n", static_cast<unsigned long>(play),
          static_cast<unsigned long>(wi.dwLastPos));
    const DWORD distance = play >= wi.dwLastPos ? play - wi.dwLastPos : wi.dwBufferSize - wi.dwLastPos + play;
    wi.dwProgress += distance;
    wi.dwLastPos = play;
    TRACE("Fennic> m_wi.dwProgress = %lu\n", static_cast<unsigned long>(wi.dwProgress));
    TRACE("Fennic> Posting %lu\n", static_cast<unsigned long>(wi.dwProgress));
}

// Serves one buffer until its wait fails, its events are replaced or closed, or it has played out.
void Serve(FxDSStreamBuffer* b, const HANDLE (&events)[2])
{
    for (;;) {
        const DWORD r = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (r == WAIT_FAILED)
            return;
        LockScope lock;
        // Woken just before the buffer let its worker go (closed, or played again): not ours any more.
        if (b->m_hEvents[0] != events[0] || b->m_hEvents[1] != events[1])
            return;
        ASSERT(b->m_pDSB != nullptr);
        if (!b->m_pDSB)
            return;
        FollowCursor(b);
        if (b->m_wi.bPlayDone) {
            TRACE("Fennic> Posting stop message.\n");
            b->Stop();
            return;
        }
        if (r == WAIT_OBJECT_0)
            b->HandleNotifyEvent();
        else if (r == WAIT_OBJECT_0 + 1)
            b->HandleStopEvent();
        else
            ASSERT(FALSE);
    }
}

// Whole blocks the play cursor has left behind since the block the next refill writes.
DWORD BlocksLeftBehind(FxDSStreamBuffer* b)
{
    FxDSLockScope soundLock;
    const FxDSWaveInfo& wi = b->m_wi;
    DWORD play = 0;
    DWORD write = 0;
    if (wi.dwNotifyStep == 0 || FAILED(b->m_pDSB->GetCurrentPosition(&play, &write)))
        return 0;
    const DWORD distance = play >= wi.dwWriteOffset ? play - wi.dwWriteOffset : wi.dwBufferSize - wi.dwWriteOffset + play;
    return distance / wi.dwNotifyStep;
}

}  // namespace

DWORD FxDSStreamThread(LPVOID)
{
    TRACE("Fennic> size: %d\n", static_cast<int>(FxDSStreamCount()));
    const DWORD self = GetCurrentThreadId();
    for (INT i = 0;; ++i) {
        FxDSStreamBuffer* b = nullptr;
        HANDLE events[2];
        {
            LockScope lock;
            if (i >= FxDSStreamCount())
                break;
            b = FxDSGetStream(i);
            ASSERT(b != nullptr);
            // A buffer that another worker serves, or that does not play, is left alone: each
            // playing stream has a worker of its own, so two streams are refilled side by side.
            if (!b || !b->m_bAwaitsWorker)
                continue;
            b->m_bAwaitsWorker = FALSE;
            b->m_dwServedBy = self;
            events[0] = b->m_hEvents[0];
            events[1] = b->m_hEvents[1];
        }
        Serve(b, events);
        LockScope lock;
        b->m_dwServedBy = 0;
        fennic::stream::NotifyChange();
    }
    TRACE("Fennic> Exiting thread\n");
    return 1;
}

void FxDSServeStreams()
{
    LockScope lock;
    for (INT i = 0; i < FxDSStreamCount(); ++i) {
        FxDSStreamBuffer* b = FxDSGetStream(i);
        if (!b || !b->m_bPolled || !b->m_pDSB)
            continue;
        const HANDLE events[2] = {b->m_hEvents[0], b->m_hEvents[1]};
        for (;;) {
            // A timeout of 0 only looks: the events are those the mixer set since the last call.
            const DWORD r = WaitForMultipleObjects(2, events, FALSE, 0);
            if (r == WAIT_TIMEOUT)
                break;
            if (r == WAIT_FAILED) {
                b->m_bPolled = FALSE;
                break;
            }
            FollowCursor(b);
            if (b->m_wi.bPlayDone) {
                b->Stop();
                break;
            }
            if (r == WAIT_OBJECT_0 + 1) {
                // The stop takes the buffer off the list: look at the list afresh.
                b->HandleStopEvent();
                i = -1;
                break;
            }
            b->HandleNotifyEvent();
            // Two block events between calls count as one: every further block the cursor has
            // left is refilled too, as a worker woken for each would have.
            for (int more = 1; more < FXDSSTREAM_BLOCKS && !b->m_wi.bPlayDone && BlocksLeftBehind(b) > 0; ++more)
                b->HandleNotifyEvent();
        }
    }
}

BOOL FxDSStreamBuffer::HandleNotifyEvent()
{
    LockScope lock;
    m_bFreshFill = FALSE;
    if (m_wi.bFoundEnd) {
        TRACE("Fennic> Received a notify event and bFoundEnd = TRUE\n");
        ASSERT(!m_wi.bLooping);
        LPVOID p = nullptr;
        DWORD len = 0;
        HRESULT locked;
        HRESULT unlocked = DS_OK;
        {
            FxDSLockScope soundLock;
            locked = m_pDSB->Lock(m_wi.dwWriteOffset, m_wi.dwNotifyStep, &p, &len, nullptr, nullptr, 0);
            if (SUCCEEDED(locked)) {
                std::memset(p, Silence(), len);
                unlocked = m_pDSB->Unlock(p, len, nullptr, 0);
            }
        }
        if (FAILED(locked)) {
            TRACE("Fennic> Fail to lock\n");
            return FALSE;
        }
        if (FAILED(unlocked)) {
            TRACE("Fennic> Fail to unlock\n");
            return FALSE;
        }
        // Each block is silenced once it has been played, so that all the buffer holds beyond the
        // end is silence, however late the worker stops it.
        AdvanceWriteOffset(len);
        const DWORD riff = m_ckRiff.cksize;
        if ((riff > m_wi.dwNotifyStep && m_wi.dwProgress >= riff - m_wi.dwNotifyStep) || m_wi.dwProgress >= riff)
            m_wi.bPlayDone = TRUE;
        return TRUE;
    }

    TRACE("Fennic> Received a notify event with FoundEnd = FALSE. NR = %lu\n",
          static_cast<unsigned long>(m_wi.dwWriteOffset));
    LPVOID p = nullptr;
    DWORD len = 0;
    HRESULT locked;
    HRESULT unlocked = DS_OK;
    {
        FxDSLockScope soundLock;
        DWORD play = 0;
        DWORD write = 0;
        m_pDSB->GetCurrentPosition(&play, &write);
        TRACE("Fennic> Received read event - %d %d\n", static_cast<int>(play), static_cast<int>(write));
        locked = m_pDSB->Lock(m_wi.dwWriteOffset, m_wi.dwNotifyStep, &p, &len, nullptr, nullptr, 0);
        if (SUCCEEDED(locked)) {
            if (len < m_wi.dwNotifyStep)
                TRACE("Fennic> Lock returned number of bytes and requested size differ\n");
            BYTE* block = static_cast<BYTE*>(p);
            const UINT got = ReadData(block, len);
            if (got < len) {
                TRACE("Fennic> ReadFile read less than what we asked for. less by %lu\n",
                      static_cast<unsigned long>(len - got));
                DWORD filled = got;
                if (m_wi.bLooping) {
                    TRACE("Fennic> Looping so read in file again\n");
                    filled = ReadLooping(block, filled, len);
                }
                if (!m_wi.bLooping) {
                    m_wi.bFoundEnd = TRUE;
                    std::memset(block + filled, Silence(), len - filled);
                }
            }
            unlocked = m_pDSB->Unlock(p, len, nullptr, 0);
        }
    }
    if (FAILED(locked)) {
        TRACE("Fennic> Can't lock buffer\n");
        return FALSE;
    }
    if (FAILED(unlocked)) {
        TRACE("Fennic> Fail to unlock buffer\n");
        return FALSE;
    }
    AdvanceWriteOffset(len);
    return TRUE;
}

BOOL FxDSStreamBuffer::HandleStopEvent()
{
    LockScope lock;
    {
        FxDSLockScope soundLock;
        DWORD play = 0;
        DWORD write = 0;
        if (m_pDSB)
            m_pDSB->GetCurrentPosition(&play, &write);
        TRACE("Fennic> Received stop event - %d %d\n", static_cast<int>(play), static_cast<int>(write));
        m_wi.bPlayDone = FALSE;
        if (m_pDSB)
            m_pDSB->Stop();
    }
    ReleaseNotifications();
    return TRUE;
}
