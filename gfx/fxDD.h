/// The display device: the DirectDraw object, the primary surface, one back buffer and, windowed, a clipper.
/// \file
#pragma once

#include "platform/ddraw/ddraw.h"
#include "platform/win32/winTypes.h"

/// The display device: takes the display, presents the back buffer and restores lost surfaces.
class FxDD {
public:
    FxDD();
    virtual ~FxDD();

    FxDD(const FxDD&) = delete;
    FxDD& operator=(const FxDD&) = delete;

    /// Makes the DirectDraw object; the first step before CreateDisplay.
    BOOL CreateDirectDraw();
    /// Takes the display (full screen: exclusive, the given mode, a primary with one back buffer;
    /// windowed: a primary, an off-screen back buffer of the given size and a clipper bound to the
    /// window) and builds the pixel layout and colour tables from the primary's format.
    BOOL CreateDisplay(HWND hWnd, INT nWidth, INT nHeight, INT nBits, BOOL bFullScreen);
    /// Gives the display back and releases everything; a second call does nothing.
    void ReleaseDisplay();

    /// Presentation. A lost target (or source) surface is restored and the call reports failure;
    /// the next call draws again.
    BOOL Flip(DWORD dwFlags);
    /// Blits a surface into the primary surface (as IDirectDrawSurface::Blt).
    BOOL BltToPrimary(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                      LPDDBLTFX lpDDBltFx);
    /// Blits a surface into the back buffer (as IDirectDrawSurface::Blt).
    BOOL BltToBack(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                   LPDDBLTFX lpDDBltFx);
    /// Copies a surface into the primary surface at (dwX, dwY) (as IDirectDrawSurface::BltFast).
    BOOL BltFastToPrimary(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwTrans);
    /// Copies a surface into the back buffer at (dwX, dwY) (as IDirectDrawSurface::BltFast).
    BOOL BltFastToBack(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwTrans);

    /// The back buffer that pages draw into, or null before CreateDisplay.
    LPDIRECTDRAWSURFACE GetBackSurface() const { return m_pBack; }
    /// Whether the display was taken full screen.
    BOOL IsFullScreen() const { return m_bFullScreen; }
    /// The result of the last DirectDraw call.
    HRESULT GetResult() const { return m_hResult; }

protected:
    /// The DirectDraw objects, the last result and the display's mode.
    ///@{
    LPDIRECTDRAW m_pDD;
    LPDIRECTDRAWSURFACE m_pPrimary;
    LPDIRECTDRAWSURFACE m_pBack;
    LPDIRECTDRAWCLIPPER m_pClipper;
    HRESULT m_hResult;
    INT m_nWidth;
    INT m_nHeight;
    INT m_nBits;
    BOOL m_bFullScreen;
    ///@}

private:
    /// Drops what an earlier CreateDisplay left, keeping the DirectDraw object.
    void ReleaseSurfaces();
    /// The shared end of the presentation calls: restores what was lost, says whether the call worked.
    BOOL Presented(LPDIRECTDRAWSURFACE pTarget, LPDIRECTDRAWSURFACE pSource);
};
