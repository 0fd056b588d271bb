// A page whose pixels are those of a display surface that it borrows.
#pragma once

#include "gfx/fxPage.h"
#include "platform/ddraw/ddraw.h"

class CDC;

class FxSurfacePage : public FxPage {
public:
    FxSurfacePage();
    ~FxSurfacePage() override;

    // Takes width, height and depth from the surface; the page adds no reference to it.
    // Unlock before attaching again or detaching: neither unlocks.
    BOOL Attach(LPDIRECTDRAWSURFACE pSurface);
    void Detach();

    // The surface memory (locked with DDLOCK_WAIT), or null when the lock fails, for instance on
    // a lost surface. A second Lock without Unlock returns the same pointer.
    BYTE* Lock() override;
    void Unlock() override;

    LPDIRECTDRAWSURFACE GetSurface() const { return m_pSurface; }
    // Bytes from one row of the surface to the next, as the last description said (after Attach
    // or Lock). It can be more than width x bytes per pixel; rows of what Lock returns are this
    // far apart, so a copy of a gapless page goes row by row when they differ.
    LONG GetPitch() const { return m_ddsd.lPitch; }
    BOOL IsLocked() const { return m_ddsd.lpSurface != nullptr; }
    // The result of the last DirectDraw call made by the page.
    HRESULT GetResult() const { return m_hResult; }

    // The surface's device context in a new CDC; give it back with ReleaseDC. Not while locked.
    CDC* GetDC();
    void ReleaseDC(CDC* pDC);

protected:
    LPDIRECTDRAWSURFACE m_pSurface;
    DDSURFACEDESC m_ddsd;
    HRESULT m_hResult;
};
