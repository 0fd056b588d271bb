// The display API stand-in: the DirectDraw object, surfaces, clippers, their records and result codes.
#pragma once

#include <string>

#include "platform/win32/comBase.h"
#include "platform/win32/winTypes.h"

// --- result codes: DD_OK, and failures (all negative) in the display API's own facility ---

constexpr DWORD kDirectDrawFacility = 0x876;
constexpr HRESULT MakeDDFailure(DWORD code) { return MakeFailure(kDirectDrawFacility, code); }

constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_INVALIDCAPS = MakeDDFailure(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDDFailure(145);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDDFailure(146);
constexpr HRESULT DDERR_INVALIDRECT = MakeDDFailure(150);
constexpr HRESULT DDERR_NOCLIPLIST = MakeDDFailure(205);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = MakeDDFailure(208);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDDFailure(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDDFailure(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDDFailure(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDDFailure(380);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDDFailure(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDDFailure(450);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDDFailure(561);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDDFailure(564);
constexpr HRESULT DDERR_BLTFASTCANTCLIP = MakeDDFailure(574);
constexpr HRESULT DDERR_EXCLUSIVEMODEALREADYSET = MakeDDFailure(581);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDDFailure(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDDFailure(584);
constexpr HRESULT DDERR_NODC = MakeDDFailure(586);
constexpr HRESULT DDERR_WRONGMODE = MakeDDFailure(587);
constexpr HRESULT DDERR_DCALREADYCREATED = MakeDDFailure(588);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDDFailure(597);
constexpr HRESULT DDERR_NODIRECTDRAWHW = MakeDDFailure(609);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// --- flags ---

// SetCooperativeLevel
constexpr DWORD DDSCL_FULLSCREEN = 0x00000001;
constexpr DWORD DDSCL_ALLOWREBOOT = 0x00000002;
constexpr DWORD DDSCL_NOWINDOWCHANGES = 0x00000004;
constexpr DWORD DDSCL_NORMAL = 0x00000008;
constexpr DWORD DDSCL_EXCLUSIVE = 0x00000010;
constexpr DWORD DDSCL_ALLOWMODEX = 0x00000040;

// DDSURFACEDESC.dwFlags: which members are meaningful
constexpr DWORD DDSD_CAPS = 0x00000001;
constexpr DWORD DDSD_HEIGHT = 0x00000002;
constexpr DWORD DDSD_WIDTH = 0x00000004;
constexpr DWORD DDSD_PITCH = 0x00000008;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x00000020;
constexpr DWORD DDSD_LPSURFACE = 0x00000800;
constexpr DWORD DDSD_PIXELFORMAT = 0x00001000;

// DDSCAPS.dwCaps
constexpr DWORD DDSCAPS_BACKBUFFER = 0x00000004;
constexpr DWORD DDSCAPS_COMPLEX = 0x00000008;
constexpr DWORD DDSCAPS_FLIP = 0x00000010;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x00000020;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// DDPIXELFORMAT.dwFlags
constexpr DWORD DDPF_RGB = 0x00000040;

// Lock
constexpr DWORD DDLOCK_SURFACEMEMORYPTR = 0x00000000;
constexpr DWORD DDLOCK_WAIT = 0x00000001;
constexpr DWORD DDLOCK_READONLY = 0x00000010;
constexpr DWORD DDLOCK_WRITEONLY = 0x00000020;

// Flip
constexpr DWORD DDFLIP_WAIT = 0x00000001;

// Blt
constexpr DWORD DDBLT_COLORFILL = 0x00000400;
constexpr DWORD DDBLT_WAIT = 0x01000000;

// BltFast
constexpr DWORD DDBLTFAST_NOCOLORKEY = 0x00000000;
constexpr DWORD DDBLTFAST_SRCCOLORKEY = 0x00000001;
constexpr DWORD DDBLTFAST_DESTCOLORKEY = 0x00000002;
constexpr DWORD DDBLTFAST_WAIT = 0x00000010;

// --- records ---

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;  // 32
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};
static_assert(sizeof(DDPIXELFORMAT) == 32);

struct DDSCAPS {
    DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

// The surface description. Callers put 108 in dwSize, which is also its size here: the pointer to
// the surface memory takes the 8-byte slot where a 32-bit layout had lpSurface and one reserved
// word, so every member after it keeps its offset and the record packs to exactly 108 bytes.
#pragma pack(push, 4)
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    LPVOID lpSurface;  // set by Lock, null otherwise
#if UINTPTR_MAX == 0xFFFFFFFFu
    DWORD dwReserved;  // 32-bit builds (WebAssembly): the reserved word of the original layout
#endif
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
#pragma pack(pop)
typedef DDSURFACEDESC* LPDDSURFACEDESC;

constexpr DWORD kSurfaceDescSize = 108;
static_assert(sizeof(DDSURFACEDESC) == kSurfaceDescSize);
static_assert(offsetof(DDSURFACEDESC, lpSurface) == 32);
static_assert(offsetof(DDSURFACEDESC, ddpfPixelFormat) == 72);
static_assert(offsetof(DDSURFACEDESC, ddsCaps) == 104);

// Effects of a Blt: only the fill colour is used (with DDBLT_COLORFILL).
struct DDBLTFX {
    DWORD dwSize;
    DWORD dwDDFX;
    DWORD dwFillColor;
};
typedef DDBLTFX* LPDDBLTFX;

// --- interfaces ---

struct IDirectDrawClipper;
struct IDirectDrawSurface;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

extern const IID IID_IDirectDraw;
extern const IID IID_IDirectDrawSurface;
extern const IID IID_IDirectDrawClipper;

struct IDirectDrawClipper : IUnknown {
    // The window whose client area bounds every blit onto the surfaces this clipper is set on.
    virtual HRESULT SetHWnd(DWORD dwFlags, HWND hWnd) = 0;
    virtual HRESULT GetHWnd(HWND* lphWnd) = 0;
};

struct IDirectDrawSurface : IUnknown {
    virtual HRESULT Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                        LPDDBLTFX lpDDBltFx) = 0;
    virtual HRESULT BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect,
                            DWORD dwTrans) = 0;
    virtual HRESULT Flip(LPDIRECTDRAWSURFACE lpTargetOverride, DWORD dwFlags) = 0;
    virtual HRESULT GetAttachedSurface(LPDDSCAPS lpDDSCaps, LPDIRECTDRAWSURFACE* lplpAttached) = 0;
    virtual HRESULT GetClipper(LPDIRECTDRAWCLIPPER* lplpClipper) = 0;
    virtual HRESULT GetDC(HDC* lphDC) = 0;
    virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC lpDDSurfaceDesc) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Lock(LPRECT lpDestRect, LPDDSURFACEDESC lpDDSurfaceDesc, DWORD dwFlags, HANDLE hEvent) = 0;
    virtual HRESULT ReleaseDC(HDC hDC) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper) = 0;
    virtual HRESULT Unlock(LPVOID lpSurfaceData) = 0;
};

struct IDirectDraw : IUnknown {
    virtual HRESULT CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper, IUnknown* pUnkOuter) = 0;
    virtual HRESULT CreateSurface(LPDDSURFACEDESC lpDDSurfaceDesc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                  IUnknown* pUnkOuter) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags) = 0;
    virtual HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp) = 0;
};
typedef IDirectDraw* LPDIRECTDRAW;

// Makes the DirectDraw object of the active display (lpGUID must be null; no outer object).
HRESULT DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter);

// Why the last DirectDrawCreate failed (platform/win32/lastError.h).
std::string DirectDrawFailureReason();
