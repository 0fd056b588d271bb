// The objects behind the display API's interfaces (internal to the display stand-in).
#pragma once

#include <vector>

#include "platform/backend/display.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/ddrawBlit.h"
#include "platform/win32/comObject.h"

namespace fennic::ddraw {

class DirectDrawObject;

class ClipperObject final : public win32::ComObject<IDirectDrawClipper> {
public:
    explicit ClipperObject(DirectDrawObject* owner) : m_owner(owner) {}
    ~ClipperObject() override = default;

    HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) override;
    HRESULT GetHWnd(HWND* lphWnd) override;

    // The window's client area in screen coordinates; false when the clipper has no window.
    bool ClipRect(RECT* rect) const;

private:
    void* Find(REFIID riid) override;
    void LastRelease() override;

    DirectDrawObject* m_owner;
    HWND m_window = nullptr;
};

class SurfaceObject final : public win32::ComObject<IDirectDrawSurface> {
public:
    // A surface over buffers the backend handed out; a chain's front gets the back buffers' objects.
    SurfaceObject(DirectDrawObject* owner, const backend::PixelBuffer& buffer, DWORD caps, std::uint32_t losses);
    ~SurfaceObject() override;

    HRESULT Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                LPDDBLTFX lpDDBltFx) override;
    HRESULT BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwTrans) override;
    HRESULT Flip(LPDIRECTDRAWSURFACE lpTargetOverride, DWORD dwFlags) override;
    HRESULT GetAttachedSurface(LPDDSCAPS lpDDSCaps, LPDIRECTDRAWSURFACE* lplpAttached) override;
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER* lplpClipper) override;
    HRESULT GetDC(HDC* lphDC) override;
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC lpDDSurfaceDesc) override;
    HRESULT IsLost() override;
    HRESULT Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) override;
    HRESULT ReleaseDC(HDC hDC) override;
    HRESULT Restore() override;
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) override;
    HRESULT Unlock(LPVOID lpSurfaceData) override;

    // Makes this surface the front of a flip chain over the given back surfaces (owned from now on).
    void AdoptChain(std::vector<SurfaceObject*> backs);
    // Drops the clippers of the surface and its chain without releasing them (the DirectDraw
    // object is tearing everything down).
    void ForgetClipper()
    {
        m_clipper = nullptr;
        for (SurfaceObject* back : m_backs)
            back->m_clipper = nullptr;
    }
    bool IsPrimary() const { return (m_caps & DDSCAPS_PRIMARYSURFACE) != 0; }

private:
    void* Find(REFIID riid) override;
    void LastRelease() override;
    SurfaceObject* Root() { return m_front ? m_front : this; }
    bool Lost();
    bool Busy() const { return m_locked || m_dcOut; }
    bool ChainBusy();
    PixelView View() const;
    void FillDesc(DDSURFACEDESC* desc) const;
    void Show();  // hands the front buffer to the backend when this is the primary

    DirectDrawObject* m_owner;
    backend::PixelBuffer m_buffer;
    DWORD m_caps;
    std::uint32_t m_validSince;        // the backend's loss count when made or last restored
    SurfaceObject* m_front = nullptr;  // a chain's back buffers: their front
    std::vector<SurfaceObject*> m_backs;  // a chain's front: its back buffers, in flip order
    bool m_locked = false;
    void* m_lockPointer = nullptr;
    bool m_dcOut = false;
    int m_dcToken = 0;  // its address is the device-context handle given out
    ClipperObject* m_clipper = nullptr;
};

class DirectDrawObject final : public win32::ComObject<IDirectDraw> {
public:
    DirectDrawObject() = default;
    ~DirectDrawObject() override;

    HRESULT CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper, IUnknown* pUnkOuter) override;
    HRESULT CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                          IUnknown* pUnkOuter) override;
    HRESULT RestoreDisplayMode() override;
    HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) override;
    HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) override;

    // Called by surfaces and clippers that go away on their own.
    void Forget(SurfaceObject* surface);
    void Forget(ClipperObject* clipper);
    backend::PixelMasks Masks() const { return m_masks; }
    void SetMasks(backend::PixelMasks masks) { m_masks = masks; }

private:
    void* Find(REFIID riid) override;
    void LeaveExclusive();

    bool m_levelSet = false;
    bool m_exclusive = false;
    bool m_modeSet = false;
    int m_modeWidth = 0;
    int m_modeHeight = 0;
    SurfaceObject* m_primary = nullptr;
    std::vector<SurfaceObject*> m_surfaces;  // made by CreateSurface and still alive (chain fronts own their backs)
    std::vector<ClipperObject*> m_clippers;
    backend::PixelMasks m_masks{};
};

}  // namespace fennic::ddraw
