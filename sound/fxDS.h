/// The sound device: DirectSound for the program's window, the primary buffer and the 3D listener.
/// \file
#pragma once

#include <atomic>

#include "platform/dsound/dsound.h"
#include "platform/win32/sync.h"
#include "platform/win32/winTypes.h"

/// The sound device: opens the output for a window and holds its primary buffer and 3D listener.
class FxDS {
public:
    FxDS();
    virtual ~FxDS();

    /// Opens the output at 44100 Hz, 16-bit stereo whatever the two numbers say (they are not read).
    BOOL Create(HWND hWnd, int nUnused1 = 8, int nUnused2 = 22050);
    /// Releases the listener, the primary buffer and the device; a second call does nothing.
    void Release();
    /// The device's capabilities (as IDirectSound::GetCaps).
    BOOL GetCaps(DSCAPS* pCaps);
    /// The DirectSound object, or null before Create.
    IDirectSound* GetDirectSound() const { return m_pDS; }

    /// The device's objects, its window and the last result.
    ///@{
    IDirectSound* m_pDS;
    DSBUFFERDESC m_dsbdPrimary;
    IDirectSoundBuffer* m_pPrimaryBuffer;
    IDirectSound3DListener* m_pListener;
    HWND m_hWnd;
    HRESULT m_hResult;
    ///@}
};

/// The sound lock: guards DirectSound buffer calls of the sound classes once it is initialised.
/// Initialise and delete it while no other thread uses the sound classes.
///@{
extern CRITICAL_SECTION g_fxdsLock;
extern std::atomic<BOOL> g_fxdsLockReady;
///@}

/// Initialises the sound lock.
void FxDSInitLock();
/// Deletes the sound lock; the classes run unguarded again.
void FxDSDeleteLock();

/// A guarded region: enters the sound lock when it is ready, and leaves it again only if it entered.
class FxDSLockScope {
public:
    FxDSLockScope() : m_bEntered(g_fxdsLockReady.load())
    {
        if (m_bEntered)
            EnterCriticalSection(&g_fxdsLock);
    }
    ~FxDSLockScope()
    {
        if (m_bEntered)
            LeaveCriticalSection(&g_fxdsLock);
    }
    FxDSLockScope(const FxDSLockScope&) = delete;
    FxDSLockScope& operator=(const FxDSLockScope&) = delete;

private:
    BOOL m_bEntered;
};
