/// A page whose pixels are those of a display surface that it borrows.
/// \file
#pragma once

#include "gfx/fxPage.h"
#include "platform/ddraw/ddraw.h"

class CDC;

/// A page whose pixels are those of a display surface (the back buffer), which it borrows.
class FxSurfacePage : public FxPage {
public:
    FxSurfacePage();
    ~FxSurfacePage() override;

    /// Takes width, height and depth from the surface; the page adds no reference to it.
    /// Unlock before attaching again or detaching: neither unlocks.
    BOOL Attach(LPDIRECTDRAWSURFACE pSurface);
    /// Lets go of the surface; the page is empty afterwards.
    void Detach();

    /// The surface memory (locked with DDLOCK_WAIT), or null when the lock fails, for instance on
    /// a lost surface. A second Lock without Unlock returns the same pointer.
    BYTE* Lock() override;
    /// Unlocks the surface.
    void Unlock() override;

    /// The surface attached, or null.
    LPDIRECTDRAWSURFACE GetSurface() const { return m_pSurface; }
    /// Bytes from one row of the surface to the next, as the last description said (after Attach
    /// or Lock). It can be more than width x bytes per pixel; rows of what Lock returns are this
    /// far apart, so a copy of a gapless page goes row by row when they differ.
    LONG GetPitch() const { return m_ddsd.lPitch; }
    /// Whether the surface is locked now.
    BOOL IsLocked() const { return m_ddsd.lpSurface != nullptr; }
    /// The result of the last DirectDraw call made by the page.
    HRESULT GetResult() const { return m_hResult; }

    /// The surface's device context in a new CDC; give it back with ReleaseDC. Not while locked.
    CDC* GetDC();
    /// Gives back a device context that GetDC handed out.
    void ReleaseDC(CDC* pDC);

protected:
    /// The surface, its last description and the last result.
    ///@{
    LPDIRECTDRAWSURFACE m_pSurface;
    DDSURFACEDESC m_ddsd;
    HRESULT m_hResult;
    ///@}
};
