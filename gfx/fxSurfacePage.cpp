// Surface pages: a borrowed display surface behind the page interface.
#include "gfx/fxSurfacePage.h"

#include <cstring>

#include "platform/afx/afxDC.h"
#include "platform/afx/afxDebug.h"

FxSurfacePage::FxSurfacePage() : m_pSurface(nullptr), m_hResult(DD_OK)
{
    std::memset(&m_ddsd, 0, sizeof(m_ddsd));
    m_ddsd.dwSize = kSurfaceDescSize;
}

FxSurfacePage::~FxSurfacePage() { Detach(); }

BOOL FxSurfacePage::Attach(LPDIRECTDRAWSURFACE pSurface)
{
    ASSERT(pSurface != nullptr);
    Detach();
    std::memset(&m_ddsd, 0, sizeof(m_ddsd));
    m_ddsd.dwSize = kSurfaceDescSize;
    if (!pSurface)
        return FALSE;
    m_hResult = pSurface->GetSurfaceDesc(&m_ddsd);
    if (FAILED(m_hResult))
        return FALSE;
    m_nWidth = static_cast<INT>(m_ddsd.dwWidth);
    m_nHeight = static_cast<INT>(m_ddsd.dwHeight);
    m_nBits = static_cast<INT>(m_ddsd.ddpfPixelFormat.dwRGBBitCount);
    ASSERT(m_nWidth > 0);
    ASSERT(m_nHeight > 0);
    m_pBits = nullptr;
    m_pSurface = pSurface;
    return TRUE;
}

void FxSurfacePage::Detach()
{
    m_pSurface = nullptr;
    m_pBits = nullptr;
}

BYTE* FxSurfacePage::Lock()
{
    ASSERT(m_pSurface != nullptr);
    if (m_ddsd.lpSurface)
        return static_cast<BYTE*>(m_ddsd.lpSurface);
    if (!m_pSurface)
        return nullptr;
    m_hResult = m_pSurface->GetSurfaceDesc(&m_ddsd);
    if (FAILED(m_hResult))
        return nullptr;
    m_hResult = m_pSurface->Lock(nullptr, &m_ddsd, DDLOCK_WAIT, nullptr);
    if (FAILED(m_hResult)) {
        m_ddsd.lpSurface = nullptr;
        return nullptr;
    }
    return static_cast<BYTE*>(m_ddsd.lpSurface);
}

void FxSurfacePage::Unlock()
{
    if (!m_ddsd.lpSurface)
        return;
    if (m_pSurface) {
        m_hResult = m_pSurface->Unlock(m_ddsd.lpSurface);
        ASSERT(SUCCEEDED(m_hResult));
    }
    m_ddsd.lpSurface = nullptr;
}

CDC* FxSurfacePage::GetDC()
{
    ASSERT(m_ddsd.lpSurface == nullptr);
    ASSERT(m_pSurface != nullptr);
    HDC hDC = nullptr;
    if (m_pSurface) {
        m_hResult = m_pSurface->GetDC(&hDC);
        ASSERT(SUCCEEDED(m_hResult));
    }
    CDC* pDC = new CDC;
    pDC->Attach(hDC);
    return pDC;
}

void FxSurfacePage::ReleaseDC(CDC* pDC)
{
    ASSERT(pDC != nullptr);
    ASSERT(m_pSurface != nullptr);
    if (!pDC)
        return;
    HDC hDC = pDC->Detach();
    delete pDC;
    if (m_pSurface) {
        m_hResult = m_pSurface->ReleaseDC(hDC);
        ASSERT(SUCCEEDED(m_hResult));
    }
}
