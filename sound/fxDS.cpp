// The sound device's opening and release, and the process-wide sound lock.
#include "sound/fxDS.h"

#include <cstring>

#include "platform/afx/afxDebug.h"

CRITICAL_SECTION g_fxdsLock;
std::atomic<BOOL> g_fxdsLockReady{FALSE};

void FxDSInitLock()
{
    if (g_fxdsLockReady.load())
        return;  // initialising twice would lose the first lock
    InitializeCriticalSection(&g_fxdsLock);
    g_fxdsLockReady.store(TRUE);
}

void FxDSDeleteLock()
{
    if (!g_fxdsLockReady.load())
        return;
    g_fxdsLockReady.store(FALSE);
    DeleteCriticalSection(&g_fxdsLock);
}

FxDS::FxDS() : m_pDS(nullptr), m_pPrimaryBuffer(nullptr), m_pListener(nullptr), m_hWnd(nullptr), m_hResult(0)
{
    std::memset(&m_dsbdPrimary, 0, sizeof m_dsbdPrimary);
}

FxDS::~FxDS() { Release(); }

BOOL FxDS::Create(HWND hWnd, int, int)
{
    ASSERT(hWnd != nullptr);
    // A second Create would otherwise drop the interfaces of the first without releasing them.
    Release();
    m_hWnd = hWnd;

    m_hResult = DirectSoundCreate(nullptr, &m_pDS, nullptr);
    if (FAILED(m_hResult))
        return FALSE;
    m_hResult = m_pDS->SetCooperativeLevel(m_hWnd, DSSCL_PRIORITY);
    if (FAILED(m_hResult))
        return FALSE;

    std::memset(&m_dsbdPrimary, 0, sizeof m_dsbdPrimary);
    m_dsbdPrimary.dwSize = kDsBufferDescSize;
    m_dsbdPrimary.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    m_dsbdPrimary.dwBufferBytes = 0;
    m_dsbdPrimary.lpwfxFormat = nullptr;
    m_hResult = m_pDS->CreateSoundBuffer(&m_dsbdPrimary, &m_pPrimaryBuffer, nullptr);
    if (FAILED(m_hResult))
        return FALSE;

    const WAVEFORMATEX wfx = PcmWaveFormat(2, 44100, 16);
    m_hResult = m_pPrimaryBuffer->SetFormat(&wfx);
    if (FAILED(m_hResult))
        return FALSE;

    m_hResult = m_pPrimaryBuffer->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&m_pListener));
    if (FAILED(m_hResult))
        return FALSE;
    m_hResult = m_pListener->SetPosition(0.0f, 0.0f, -1.0f, DS3D_DEFERRED);
    if (FAILED(m_hResult))
        return FALSE;
    m_hResult = m_pListener->SetDopplerFactor(9.9f, DS3D_DEFERRED);
    if (FAILED(m_hResult))
        return FALSE;
    m_hResult = m_pListener->SetRolloffFactor(0.25f, DS3D_DEFERRED);
    if (FAILED(m_hResult))
        return FALSE;
    m_hResult = m_pListener->CommitDeferredSettings();
    if (FAILED(m_hResult))
        return FALSE;

    m_hResult = m_pPrimaryBuffer->Play(0, 0, DSBPLAY_LOOPING);
    return SUCCEEDED(m_hResult) ? TRUE : FALSE;
}

void FxDS::Release()
{
    FxDSLockScope lock;
    if (m_pListener) {
        m_pListener->Release();
        m_pListener = nullptr;
    }
    if (m_pPrimaryBuffer) {
        m_pPrimaryBuffer->Stop();
        m_pPrimaryBuffer->Release();
        m_pPrimaryBuffer = nullptr;
    }
    if (m_pDS) {
        m_pDS->Release();
        m_pDS = nullptr;
    }
}

BOOL FxDS::GetCaps(DSCAPS* pCaps)
{
    ASSERT(m_pDS != nullptr);
    if (!m_pDS)
        return FALSE;
    m_hResult = m_pDS->GetCaps(pCaps);
    return SUCCEEDED(m_hResult) ? TRUE : FALSE;
}
