// The display device: mode, surfaces, presentation with lost-surface recovery, and release.
#include "gfx/fxDD.h"

#include <cstring>

#include "gfx/fxPixelFormat.h"
#include "platform/afx/afxDebug.h"

namespace {

// "Fennic> " and, in CP949: the video mode cannot be queried.
const char kNoModeInfo[] =
    "Fennic> \xba\xf1\xb5\xf0\xbf\xc0\x20\xb8\xf0\xb5\xe5\xbf\xa1\x20\xb4\xeb\xc7\xd1\x20\xc1\xa4\xba\xb8\xb8\xa6"
    "\x20\xbe\xf2\xc0\xbb\x20\xbc\xf6\x20\xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9\x2e\n";
// "Fennic> " and, in CP949: returning to the former resolution failed.
const char kNoRestore[] =
    "Fennic> \xbf\xf8\x20\xc7\xd8\xbb\xf3\xb5\xb5\xb7\xce\x20\xba\xb9\xb1\xcd\xc7\xcf\xb4\xc2\xb5\xa5\x20\xbd\xc7"
    "\xc6\xd0\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9\x2e\n";

void ClearDesc(DDSURFACEDESC* desc)
{
    std::memset(desc, 0, sizeof(DDSURFACEDESC));
    desc->dwSize = kSurfaceDescSize;
}

}  // namespace

FxDD::FxDD()
    : m_pDD(nullptr),
      m_pPrimary(nullptr),
      m_pBack(nullptr),
      m_pClipper(nullptr),
      m_hResult(DD_OK),
      m_nWidth(0),
      m_nHeight(0),
      m_nBits(0),
      m_bFullScreen(FALSE)
{
}

FxDD::~FxDD() { ReleaseDisplay(); }

BOOL FxDD::CreateDirectDraw()
{
    if (m_pDD)
        return TRUE;  // already made; a second object would only leak the first
    m_hResult = DirectDrawCreate(nullptr, &m_pDD, nullptr);
    return SUCCEEDED(m_hResult);
}

void FxDD::ReleaseSurfaces()
{
    // The back buffer was handed out with a reference of its own (a chain's, or its own surface's).
    if (m_pBack)
        m_pBack->Release();
    if (m_pPrimary)
        m_pPrimary->Release();
    if (m_pClipper)
        m_pClipper->Release();
    m_pBack = nullptr;
    m_pPrimary = nullptr;
    m_pClipper = nullptr;
}

BOOL FxDD::CreateDisplay(HWND hWnd, INT nWidth, INT nHeight, INT nBits, BOOL bFullScreen)
{
    ASSERT(nBits == 16);
    ASSERT(m_pDD != nullptr);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBits = nBits;
    m_bFullScreen = bFullScreen;
    if (!m_pDD) {
        m_hResult = DDERR_INVALIDPARAMS;
        return FALSE;
    }
    // A display made before (or half made by a failed call) gives way to the new one.
    ReleaseSurfaces();

    DDSURFACEDESC ddsd;
    ClearDesc(&ddsd);
    if (bFullScreen) {
        m_hResult = m_pDD->SetCooperativeLevel(
            hWnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_ALLOWMODEX);
        if (FAILED(m_hResult))
            return FALSE;
        m_hResult = m_pDD->SetDisplayMode(nWidth, nHeight, nBits);
        if (FAILED(m_hResult))
            return FALSE;

        ddsd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
        ddsd.dwBackBufferCount = 1;
        m_hResult = m_pDD->CreateSurface(&ddsd, &m_pPrimary, nullptr);
        if (FAILED(m_hResult)) {
            ddsd.ddsCaps.dwCaps &= ~DDSCAPS_VIDEOMEMORY;
            m_hResult = m_pDD->CreateSurface(&ddsd, &m_pPrimary, nullptr);
            if (FAILED(m_hResult)) {
                TRACE("Fennic> Error - Fail to create PrimaryBuffer surface.\n");
                return FALSE;
            }
        }

        DDSCAPS caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY;
        m_hResult = m_pPrimary->GetAttachedSurface(&caps, &m_pBack);
        if (FAILED(m_hResult)) {
            caps.dwCaps = DDSCAPS_BACKBUFFER;
            m_hResult = m_pPrimary->GetAttachedSurface(&caps, &m_pBack);
            if (FAILED(m_hResult)) {
                TRACE("Fennic> Error - Fail to create BackBuffer surface.\n");
                return FALSE;
            }
        }
    } else {
        m_hResult = m_pDD->SetCooperativeLevel(hWnd, DDSCL_NORMAL);
        if (FAILED(m_hResult))
            return FALSE;

        ddsd.dwFlags = DDSD_CAPS;
        ddsd.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        m_hResult = m_pDD->CreateSurface(&ddsd, &m_pPrimary, nullptr);
        if (FAILED(m_hResult))
            return FALSE;

        ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        ddsd.dwWidth = static_cast<DWORD>(nWidth);
        ddsd.dwHeight = static_cast<DWORD>(nHeight);
        ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        m_hResult = m_pDD->CreateSurface(&ddsd, &m_pBack, nullptr);
        if (FAILED(m_hResult))
            return FALSE;

        m_hResult = m_pDD->CreateClipper(0, &m_pClipper, nullptr);
        if (FAILED(m_hResult))
            return FALSE;
        m_hResult = m_pClipper->SetHWnd(0, hWnd);
        if (FAILED(m_hResult))
            return FALSE;
        m_hResult = m_pPrimary->SetClipper(m_pClipper);
        if (FAILED(m_hResult))
            return FALSE;
    }

    ddsd.dwSize = kSurfaceDescSize;
    ddsd.dwFlags = DDSD_PIXELFORMAT;
    if (m_pPrimary->GetSurfaceDesc(&ddsd) != DD_OK) {
        TRACE("%s", kNoModeInfo);
        return FALSE;
    }
    ASSERT(ddsd.ddpfPixelFormat.dwFlags & DDPF_RGB);
    FxInitPixelFormat(static_cast<INT>(ddsd.ddpfPixelFormat.dwRGBBitCount), ddsd.lPitch >> 1,
                      ddsd.ddpfPixelFormat.dwRBitMask, ddsd.ddpfPixelFormat.dwGBitMask,
                      ddsd.ddpfPixelFormat.dwBBitMask);
    return TRUE;
}

void FxDD::ReleaseDisplay()
{
    if (m_pDD) {
        m_hResult = m_pDD->RestoreDisplayMode();
        if (FAILED(m_hResult))
            TRACE("%s", kNoRestore);
    }
    if (m_pPrimary)
        m_pPrimary->Release();
    if (m_pClipper)
        m_pClipper->Release();
    // The back buffer goes with the primary's chain (full screen) or with the DirectDraw object.
    if (m_pDD)
        m_pDD->Release();
    m_pPrimary = nullptr;
    m_pClipper = nullptr;
    m_pDD = nullptr;
    m_pBack = nullptr;
}

BOOL FxDD::Presented(LPDIRECTDRAWSURFACE pTarget, LPDIRECTDRAWSURFACE pSource)
{
    if (m_hResult == DDERR_SURFACELOST) {
        if (pTarget->IsLost() != DD_OK)
            pTarget->Restore();
        // A lost source would fail every later blit too, and no one else restores it.
        if (pSource && pSource != pTarget && pSource->IsLost() != DD_OK)
            pSource->Restore();
    }
    return SUCCEEDED(m_hResult);
}

BOOL FxDD::Flip(DWORD dwFlags)
{
    ASSERT(m_pPrimary != nullptr);
    if (!m_pPrimary)
        return FALSE;
    m_hResult = m_pPrimary->Flip(nullptr, dwFlags);
    return Presented(m_pPrimary, nullptr);
}

BOOL FxDD::BltToPrimary(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                        LPDDBLTFX lpDDBltFx)
{
    ASSERT(m_pPrimary != nullptr);
    ASSERT(lpDestRect != nullptr);
    ASSERT(lpSrcSurface != nullptr);
    if (!m_pPrimary)
        return FALSE;
    m_hResult = m_pPrimary->Blt(lpDestRect, lpSrcSurface, lpSrcRect, dwFlags, lpDDBltFx);
    return Presented(m_pPrimary, lpSrcSurface);
}

BOOL FxDD::BltToBack(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                     LPDDBLTFX lpDDBltFx)
{
    ASSERT(m_pBack != nullptr);
    ASSERT(lpDestRect != nullptr);
    ASSERT(lpSrcSurface != nullptr);
    if (!m_pBack)
        return FALSE;
    m_hResult = m_pBack->Blt(lpDestRect, lpSrcSurface, lpSrcRect, dwFlags, lpDDBltFx);
    return Presented(m_pBack, lpSrcSurface);
}

BOOL FxDD::BltFastToPrimary(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect,
                            DWORD dwTrans)
{
    ASSERT(m_pPrimary != nullptr);
    ASSERT(lpSrcSurface != nullptr);
    ASSERT(lpSrcRect != nullptr);
    if (!m_pPrimary)
        return FALSE;
    m_hResult = m_pPrimary->BltFast(dwX, dwY, lpSrcSurface, lpSrcRect, dwTrans);
    return Presented(m_pPrimary, lpSrcSurface);
}

BOOL FxDD::BltFastToBack(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwTrans)
{
    ASSERT(m_pBack != nullptr);
    ASSERT(lpSrcSurface != nullptr);
    ASSERT(lpSrcRect != nullptr);
    if (!m_pBack)
        return FALSE;
    m_hResult = m_pBack->BltFast(dwX, dwY, lpSrcSurface, lpSrcRect, dwTrans);
    return Presented(m_pBack, lpSrcSurface);
}
