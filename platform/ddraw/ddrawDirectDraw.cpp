// The DirectDraw object: cooperative level, display mode, and the surfaces and clippers it makes.
#include <algorithm>
#include <mutex>

#include "platform/ddraw/ddrawObjects.h"
#include "platform/win32/lastError.h"
#include "platform/win32/window.h"

const IID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectDrawClipper = {0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace fennic::ddraw {
namespace {

constexpr int kLargestSide = 16384;
constexpr DWORD kMostBackBuffers = 3;

std::mutex g_lock;
DirectDrawObject* g_exclusiveOwner = nullptr;  // the one object that holds the screen
win32::LastError g_failure;

HRESULT FromStatus(backend::DisplayStatus status)
{
    switch (status) {
    case backend::DisplayStatus::Ok:
        return DD_OK;
    case backend::DisplayStatus::NoVideoMemory:
        return DDERR_OUTOFVIDEOMEMORY;
    case backend::DisplayStatus::NoMemory:
        return DDERR_OUTOFMEMORY;
    case backend::DisplayStatus::BadMode:
        return DDERR_INVALIDMODE;
    case backend::DisplayStatus::Failed:
        break;
    }
    return DDERR_GENERIC;
}

DWORD MemoryCaps(const backend::PixelBuffer& buffer)
{
    return buffer.videoMemory ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
}

}  // namespace

DirectDrawObject::~DirectDrawObject()
{
    // Everything made here goes with the object, whoever still points at it.
    std::vector<SurfaceObject*> surfaces;
    surfaces.swap(m_surfaces);
    for (SurfaceObject* surface : surfaces)
        surface->ForgetClipper();
    m_primary = nullptr;
    for (SurfaceObject* surface : surfaces)
        delete surface;
    std::vector<ClipperObject*> clippers;
    clippers.swap(m_clippers);
    for (ClipperObject* clipper : clippers)
        delete clipper;
    LeaveExclusive();
    if (m_modeSet)
        backend::display::RestoreMode();
    backend::display::Close();
}

void* DirectDrawObject::Find(REFIID riid)
{
    return riid == IID_IUnknown || riid == IID_IDirectDraw ? static_cast<IDirectDraw*>(this) : nullptr;
}

void DirectDrawObject::Forget(SurfaceObject* surface)
{
    m_surfaces.erase(std::remove(m_surfaces.begin(), m_surfaces.end(), surface), m_surfaces.end());
    if (m_primary == surface)
        m_primary = nullptr;
}

void DirectDrawObject::Forget(ClipperObject* clipper)
{
    m_clippers.erase(std::remove(m_clippers.begin(), m_clippers.end(), clipper), m_clippers.end());
}

void DirectDrawObject::LeaveExclusive()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_exclusiveOwner == this)
        g_exclusiveOwner = nullptr;
    m_exclusive = false;
}

HRESULT DirectDrawObject::SetCooperativeLevel(HWND hWnd, DWORD dwFlags)
{
    const bool exclusive = (dwFlags & DDSCL_EXCLUSIVE) != 0;
    const bool fullScreen = (dwFlags & DDSCL_FULLSCREEN) != 0;
    const bool normal = (dwFlags & DDSCL_NORMAL) != 0;
    if (exclusive != fullScreen || normal == exclusive)
        return DDERR_INVALIDPARAMS;
    if (exclusive ? !IsWindow(hWnd) : (hWnd && !IsWindow(hWnd)))
        return DDERR_INVALIDPARAMS;
    if (exclusive) {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_exclusiveOwner && g_exclusiveOwner != this)
            return DDERR_EXCLUSIVEMODEALREADYSET;
        g_exclusiveOwner = this;
    } else if (m_exclusive) {
        LeaveExclusive();
        if (m_modeSet) {
            backend::display::RestoreMode();
            m_modeSet = false;
        }
    }
    const HRESULT result = FromStatus(backend::display::AttachWindow(hWnd ? hWnd->backend : nullptr, exclusive));
    if (FAILED(result)) {
        if (exclusive)
            LeaveExclusive();
        return result;
    }
    m_exclusive = exclusive;
    m_levelSet = true;
    return DD_OK;
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp)
{
    if (!m_exclusive)
        return DDERR_NOEXCLUSIVEMODE;
    if (dwBpp != 16 || dwWidth == 0 || dwHeight == 0 || dwWidth > kLargestSide || dwHeight > kLargestSide)
        return DDERR_INVALIDMODE;
    const HRESULT result =
        FromStatus(backend::display::SetMode(static_cast<int>(dwWidth), static_cast<int>(dwHeight), 16));
    if (FAILED(result))
        return result == DDERR_GENERIC ? DDERR_INVALIDMODE : result;
    m_modeSet = true;
    m_modeWidth = static_cast<int>(dwWidth);
    m_modeHeight = static_cast<int>(dwHeight);
    return DD_OK;
}

HRESULT DirectDrawObject::RestoreDisplayMode()
{
    if (m_modeSet || m_exclusive)
        backend::display::RestoreMode();
    m_modeSet = false;
    return DD_OK;
}

HRESULT DirectDrawObject::CreateClipper(DWORD dwFlags, LPDIRECTDRAWCLIPPER* lplpDDClipper, IUnknown* pUnkOuter)
{
    if (!lplpDDClipper)
        return DDERR_INVALIDPARAMS;
    *lplpDDClipper = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    if (dwFlags != 0)
        return DDERR_INVALIDPARAMS;
    ClipperObject* clipper = new ClipperObject(this);
    m_clippers.push_back(clipper);
    *lplpDDClipper = clipper;
    return DD_OK;
}

HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* lplpDDSurface,
                                        IUnknown* pUnkOuter)
{
    if (!lplpDDSurface)
        return DDERR_INVALIDPARAMS;
    *lplpDDSurface = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    if (!desc || desc->dwSize != kSurfaceDescSize || !(desc->dwFlags & DDSD_CAPS))
        return DDERR_INVALIDPARAMS;
    if (!m_levelSet)
        return DDERR_NOCOOPERATIVELEVELSET;

    const DWORD caps = desc->ddsCaps.dwCaps;
    const bool primary = (caps & DDSCAPS_PRIMARYSURFACE) != 0;
    const bool flip = (caps & DDSCAPS_FLIP) != 0;
    if ((caps & DDSCAPS_VIDEOMEMORY) && (caps & DDSCAPS_SYSTEMMEMORY))
        return DDERR_INVALIDCAPS;
    if (primary && (caps & (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_BACKBUFFER)))
        return DDERR_INVALIDCAPS;
    if (flip && !primary)
        return DDERR_INVALIDCAPS;  // only the screen flips here

    backend::BufferRequest request;
    request.demandVideoMemory = (caps & DDSCAPS_VIDEOMEMORY) != 0;
    request.primary = primary;
    if (primary) {
        if (m_primary)
            return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT))
            return DDERR_INVALIDPARAMS;  // the screen has its own size
        if (flip) {
            if (!(caps & DDSCAPS_COMPLEX) || !(desc->dwFlags & DDSD_BACKBUFFERCOUNT) ||
                desc->dwBackBufferCount < 1 || desc->dwBackBufferCount > kMostBackBuffers)
                return DDERR_INVALIDPARAMS;
            if (!m_exclusive)
                return DDERR_NOEXCLUSIVEMODE;
            request.flipChain = true;
            request.count = 1 + static_cast<int>(desc->dwBackBufferCount);
        }
        if (m_exclusive && m_modeSet) {
            request.width = m_modeWidth;
            request.height = m_modeHeight;
        } else {
            backend::display::DesktopSize(&request.width, &request.height);
        }
    } else {
        if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
            desc->dwHeight == 0 || desc->dwWidth > kLargestSide || desc->dwHeight > kLargestSide)
            return DDERR_INVALIDPARAMS;
        if (desc->dwFlags & DDSD_PIXELFORMAT) {
            const DDPIXELFORMAT& format = desc->ddpfPixelFormat;
            if (!(format.dwFlags & DDPF_RGB) || format.dwRGBBitCount != 16 || format.dwRBitMask != m_masks.red ||
                format.dwGBitMask != m_masks.green || format.dwBBitMask != m_masks.blue)
                return DDERR_INVALIDPIXELFORMAT;  // only the display's own format
        }
        request.width = static_cast<int>(desc->dwWidth);
        request.height = static_cast<int>(desc->dwHeight);
    }

    backend::PixelBuffer buffers[1 + kMostBackBuffers];
    const HRESULT result = FromStatus(backend::display::Allocate(request, buffers));
    if (FAILED(result))
        return result;
    const std::uint32_t losses = backend::display::Losses();
    SurfaceObject* surface;
    if (request.flipChain) {
        surface = new SurfaceObject(this, buffers[0],
                                    DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                                        MemoryCaps(buffers[0]),
                                    losses);
        std::vector<SurfaceObject*> backs;
        for (int i = 1; i < request.count; ++i) {
            const DWORD role = i == 1 ? DDSCAPS_BACKBUFFER : 0;
            backs.push_back(new SurfaceObject(this, buffers[i],
                                              role | DDSCAPS_FLIP | DDSCAPS_COMPLEX | MemoryCaps(buffers[i]), losses));
        }
        surface->AdoptChain(std::move(backs));
    } else {
        const DWORD kind = primary ? DDSCAPS_PRIMARYSURFACE : DDSCAPS_OFFSCREENPLAIN;
        surface = new SurfaceObject(this, buffers[0], kind | MemoryCaps(buffers[0]), losses);
    }
    m_surfaces.push_back(surface);
    if (primary)
        m_primary = surface;
    *lplpDDSurface = surface;
    return DD_OK;
}

}  // namespace fennic::ddraw

HRESULT DirectDrawCreate(GUID* lpGUID, LPDIRECTDRAW* lplpDD, IUnknown* pUnkOuter)
{
    using namespace fennic;
    if (!lplpDD)
        return DDERR_INVALIDPARAMS;
    *lplpDD = nullptr;
    if (pUnkOuter)
        return CLASS_E_NOAGGREGATION;
    if (lpGUID)
        return DDERR_INVALIDDIRECTDRAWGUID;  // only the active display is known here
    std::string reason;
    if (!backend::display::Open(&reason)) {
        ddraw::g_failure.Fail(reason, "no display can be opened");
        return DDERR_NODIRECTDRAWHW;
    }
    ddraw::DirectDrawObject* object = new ddraw::DirectDrawObject;
    object->SetMasks(backend::MasksOf(backend::display::Layout()));
    ddraw::g_failure.Clear();
    *lplpDD = object;
    return DD_OK;
}

std::string DirectDrawFailureReason() { return fennic::ddraw::g_failure.Reason(); }
