/// A long WAVE file streamed from disk through a 16-block circular buffer that a worker thread refills.
/// \file
#pragma once

#include "platform/afx/afxColl.h"
#include "platform/mmio/mmio.h"
#include "sound/fxDSBuffer.h"

/// Creation flags of the streaming buffer: frequency, pan, volume, position notifications, global
/// focus and the precise play cursor; neither static nor 3D.
constexpr DWORD FXDSSTREAM_FLAGS = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                                   DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
/// Blocks in the circular buffer; a notification at the end of each.
constexpr int FXDSSTREAM_BLOCKS = 16;
constexpr int FXDSSTREAM_POSITIONS = FXDSSTREAM_BLOCKS + 1;  ///< the blocks and the stop

/// The streaming state.
struct FxDSWaveInfo {
    DWORD dwBufferSize;   ///< bytes in the buffer: 16 blocks
    DWORD dwNotifyStep;   ///< bytes in one block
    DWORD dwWriteOffset;  ///< the next block to refill
    DWORD dwProgress;     ///< bytes played since the last full fill
    DWORD dwLastPos;      ///< the play cursor at the worker's previous wake-up
    BOOL bLooping;        ///< at the end of the file, go on from the start of the data
    BOOL bFoundEnd;       ///< the last byte of the file is in the buffer; blocks now get silence
    BOOL bPlayDone;       ///< played out or asked to stop: the worker stops the buffer at its next wake-up
};

/// A long WAVE file played from disk: a buffer of 16 blocks, each refilled by a worker thread once played.
class FxDSStreamBuffer : public FxDSBuffer {
    DECLARE_DYNAMIC(FxDSStreamBuffer)

public:
    FxDSStreamBuffer();
    /// Closes the stream: its worker has let go of it and no list entry names it when this returns.
    ~FxDSStreamBuffer() override;

    /// Opens the file, makes the buffer and fills it with the first dwBufferSize bytes of samples.
    /// Sizes left at 0 are taken from the format: dwNotifyStep is a sixteenth of a second rounded
    /// up to whole frames, dwBufferSize is 16 blocks (about one second). A dwNotifyStep set alone
    /// makes the buffer 16 of its blocks; a dwBufferSize set alone gives blocks of a sixteenth of it
    /// rounded down to whole frames, and the buffer becomes 16 of them (Load fails when that is less
    /// than 16 frames). Sizes the caller set both are kept as they are.
    BOOL Load(FxDS* pDevice, LPCSTR pszFileName) override;
    /// Asks the worker to stop, stops the buffer, rewinds the file and fills the buffer again.
    BOOL Stop() override;
    /// Gives the lost buffer its memory back; the content is not filled again.
    BOOL Restore() override;

    /// Starts a worker and plays the buffer in a loop; bLooping says what happens at the end of the file.
    BOOL PlayStream(BOOL bLooping);
    /// Stops, lets the worker go, takes every list entry of this buffer away and closes the file.
    void Close();
    /// Fills the whole buffer from the file's current position.
    BOOL FillDataBuffer();
    /// Rewinds the file to the first sample and the streaming state to its start.
    BOOL ResetWavePlayer();
    /// Sets a notification at the end of each block and one at the stop, with their two events.
    BOOL SetupNotifications();
    /// Drops the notifications and closes their events.
    void ReleaseNotifications();
    /// The worker's part when a block has played: refills it, or stops once the end has played.
    BOOL HandleNotifyEvent();
    /// The worker's part when the buffer has stopped.
    BOOL HandleStopEvent();

    /// A copy of m_wi, taken while no worker changes it.
    FxDSWaveInfo GetWaveInfo() const;

    /// The notification interface, the state, the file and its chunks, the positions and the two events
    /// (block played, stopped).
    ///@{
    IDirectSoundNotify* m_pNotify;
    FxDSWaveInfo m_wi;
    HMMIO m_hmmio;
    MMCKINFO m_ckData;
    MMCKINFO m_ckRiff;
    DSBPOSITIONNOTIFY m_aPosNotify[FXDSSTREAM_POSITIONS];
    HANDLE m_hEvents[2];
    ///@}

private:
    friend DWORD FxDSStreamThread(LPVOID);
    friend void FxDSServeStreams();

    HRESULT& Result();
    void ChooseSizes();
    BYTE Silence() const;
    void AdvanceWriteOffset(DWORD dwBytes);
    UINT ReadData(BYTE* pbDest, DWORD dwBytes);
    DWORD ReadLooping(BYTE* pbBlock, DWORD dwFilled, DWORD dwLength);
    BOOL PlayingNow();
    void CloseEvents();
    void LetWorkerGo();

    /// Under the stream lock. A worker takes a buffer only while it awaits one; while it serves it,
    /// m_dwServedBy is its thread id and no one else changes the buffer.
    BOOL m_bAwaitsWorker;
    DWORD m_dwServedBy;
    BOOL m_bPolled;  ///< no thread could start: FxDSServeStreams does the worker's part from the caller's loop
    HRESULT m_hrWorker;  ///< the worker's own results, so that m_hResult stays the caller's
    BOOL m_bFreshFill;   ///< the buffer holds a full fill that no block event has changed yet
    BOOL m_bFillMetEnd;  ///< the last full fill came to the end of the data
    BOOL m_bFillLooped;  ///< ... and was made for a looping stream
};

/// The buffers that workers serve; entries are not owned, and a buffer may stand in it twice.
extern CObArray& g_fxdsStreams;

/// Adds an entry for the buffer to the list.
void FxDSAddStream(FxDSStreamBuffer* pBuffer);
/// Removes the first entry of the buffer, if any.
void FxDSRemoveStream(FxDSStreamBuffer* pBuffer);
/// Entries in the list.
INT FxDSStreamCount();
/// The entry at nIndex.
FxDSStreamBuffer* FxDSGetStream(INT nIndex);

/// Does the worker's part for every stream that plays without one (where threads cannot start): what
/// its block and stop events asked since the last call. Call it once every step; it does nothing when
/// every stream has its worker. The sound is the same as with a worker while it is called more often
/// than the buffer lasts (about one second).
void FxDSServeStreams();

/// The worker: serves each list entry that awaits a worker, one after the other, and returns 1.
DWORD FxDSStreamThread(LPVOID pParam);
