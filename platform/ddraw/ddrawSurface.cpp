// Surfaces: description, lock, flip chains, blits, lost and restored memory, device-context pairs.
#include <cstring>

#include "platform/ddraw/ddrawObjects.h"

namespace fennic::ddraw {

SurfaceObject::SurfaceObject(DirectDrawObject* owner, const backend::PixelBuffer& buffer, DWORD caps,
                             std::uint32_t losses)
    : m_owner(owner), m_buffer(buffer), m_caps(caps), m_validSince(losses)
{
}

SurfaceObject::~SurfaceObject()
{
    for (SurfaceObject* back : m_backs)
        delete back;
    if (m_clipper)
        m_clipper->Release();
    backend::display::Release(&m_buffer, 1);
}

void SurfaceObject::AdoptChain(std::vector<SurfaceObject*> backs)
{
    m_backs = std::move(backs);
    for (SurfaceObject* back : m_backs)
        back->m_front = this;
}

void* SurfaceObject::Find(REFIID riid)
{
    return riid == IID_IUnknown || riid == IID_IDirectDrawSurface ? static_cast<IDirectDrawSurface*>(this) : nullptr;
}

void SurfaceObject::LastRelease()
{
    // A chain's back buffers live as long as their front, whatever their own count says.
    if (m_front)
        return;
    m_owner->Forget(this);
    delete this;
}

bool SurfaceObject::Lost()
{
    SurfaceObject* root = Root();
    return root->m_validSince != backend::display::Losses();
}

bool SurfaceObject::ChainBusy()
{
    SurfaceObject* root = Root();
    if (root->Busy())
        return true;
    for (SurfaceObject* back : root->m_backs)
        if (back->Busy())
            return true;
    return false;
}

PixelView SurfaceObject::View() const
{
    return PixelView{m_buffer.pixels, m_buffer.width, m_buffer.height, m_buffer.pitch};
}

void SurfaceObject::FillDesc(DDSURFACEDESC* desc) const
{
    std::memset(desc, 0, sizeof(DDSURFACEDESC));
    desc->dwSize = kSurfaceDescSize;
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwHeight = static_cast<DWORD>(m_buffer.height);
    desc->dwWidth = static_cast<DWORD>(m_buffer.width);
    desc->lPitch = m_buffer.pitch;
    if (!m_backs.empty()) {
        desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc->dwBackBufferCount = static_cast<DWORD>(m_backs.size());
    }
    const backend::PixelMasks masks = m_owner->Masks();
    desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc->ddpfPixelFormat.dwFlags = DDPF_RGB;
    desc->ddpfPixelFormat.dwRGBBitCount = 16;
    desc->ddpfPixelFormat.dwRBitMask = masks.red;
    desc->ddpfPixelFormat.dwGBitMask = masks.green;
    desc->ddpfPixelFormat.dwBBitMask = masks.blue;
    desc->ddsCaps.dwCaps = m_caps;
}

void SurfaceObject::Show()
{
    if (IsPrimary())
        backend::display::Present(m_buffer);
}

HRESULT SurfaceObject::GetSurfaceDesc(LPDDSURFACEDESC desc)
{
    if (!desc || desc->dwSize != kSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    FillDesc(desc);
    return DD_OK;
}

HRESULT SurfaceObject::Lock(LPRECT lpDestRect, LPDDSURFACEDESC desc, DWORD, HANDLE)
{
    if (!desc || desc->dwSize != kSurfaceDescSize)
        return DDERR_INVALIDPARAMS;
    desc->lpSurface = nullptr;
    if (Lost())
        return DDERR_SURFACELOST;
    if (Busy())
        return DDERR_SURFACEBUSY;
    RECT area{0, 0, m_buffer.width, m_buffer.height};
    if (lpDestRect) {
        if (IsEmpty(*lpDestRect) || !FitsIn(*lpDestRect, m_buffer.width, m_buffer.height))
            return DDERR_INVALIDRECT;
        area = *lpDestRect;
    }
    FillDesc(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = m_buffer.pixels + static_cast<std::ptrdiff_t>(area.top) * m_buffer.pitch + area.left * 2;
    m_locked = true;
    m_lockPointer = desc->lpSurface;
    return DD_OK;
}

HRESULT SurfaceObject::Unlock(LPVOID lpSurfaceData)
{
    if (!m_locked)
        return DDERR_NOTLOCKED;
    if (lpSurfaceData && lpSurfaceData != m_lockPointer)
        return DDERR_INVALIDPARAMS;
    // A surface lost while locked unlocks all the same, so that its user can let go of it.
    m_locked = false;
    m_lockPointer = nullptr;
    if (!Lost())
        Show();
    return DD_OK;
}

HRESULT SurfaceObject::GetAttachedSurface(LPDDSCAPS lpDDSCaps, LPDIRECTDRAWSURFACE* lplpAttached)
{
    if (!lpDDSCaps || !lplpAttached)
        return DDERR_INVALIDPARAMS;
    *lplpAttached = nullptr;
    // The chain is a ring: front, back buffers in flip order, front again.
    SurfaceObject* next = nullptr;
    SurfaceObject* root = Root();
    if (root->m_backs.empty())
        return DDERR_NOTFOUND;
    if (this == root) {
        next = m_backs.front();
    } else {
        for (std::size_t i = 0; i < root->m_backs.size(); ++i)
            if (root->m_backs[i] == this)
                next = i + 1 < root->m_backs.size() ? root->m_backs[i + 1] : root;
    }
    if (!next || (next->m_caps & lpDDSCaps->dwCaps) != lpDDSCaps->dwCaps)
        return DDERR_NOTFOUND;
    next->AddRef();
    *lplpAttached = next;
    return DD_OK;
}

HRESULT SurfaceObject::Flip(LPDIRECTDRAWSURFACE lpTargetOverride, DWORD)
{
    if (m_front || m_backs.empty())
        return DDERR_NOTFLIPPABLE;
    if (lpTargetOverride && lpTargetOverride != m_backs.front())
        return DDERR_INVALIDPARAMS;
    if (Lost())
        return DDERR_SURFACELOST;
    if (ChainBusy())
        return DDERR_SURFACEBUSY;
    // The memory moves, the surface objects stay: the front shows what was drawn into the back.
    backend::PixelBuffer shown = m_backs.front()->m_buffer;
    for (std::size_t i = 0; i + 1 < m_backs.size(); ++i)
        m_backs[i]->m_buffer = m_backs[i + 1]->m_buffer;
    m_backs.back()->m_buffer = m_buffer;
    m_buffer = shown;
    Show();
    return DD_OK;
}

HRESULT SurfaceObject::Blt(LPRECT lpDestRect, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect, DWORD dwFlags,
                           LPDDBLTFX lpDDBltFx)
{
    SurfaceObject* source = static_cast<SurfaceObject*>(lpSrcSurface);
    const bool fill = (dwFlags & DDBLT_COLORFILL) != 0;
    if (fill ? !lpDDBltFx : !source)
        return DDERR_INVALIDPARAMS;
    if (Lost() || (!fill && source->Lost()))
        return DDERR_SURFACELOST;
    if (Busy() || (!fill && source != this && source->Busy()))
        return DDERR_SURFACEBUSY;

    const RECT bounds{0, 0, m_buffer.width, m_buffer.height};
    const RECT target = lpDestRect ? *lpDestRect : bounds;
    if (IsEmpty(target))
        return DDERR_INVALIDRECT;
    RECT clip = bounds;
    if (m_clipper) {
        RECT window;
        if (!m_clipper->ClipRect(&window))
            return DDERR_NOCLIPLIST;
        clip = Intersect(window, bounds);
    } else if (!FitsIn(target, m_buffer.width, m_buffer.height)) {
        return DDERR_INVALIDRECT;
    }

    if (fill) {
        Fill(View(), Intersect(target, clip), static_cast<std::uint16_t>(lpDDBltFx->dwFillColor));
    } else {
        const RECT whole{0, 0, source->m_buffer.width, source->m_buffer.height};
        const RECT from = lpSrcRect ? *lpSrcRect : whole;
        if (IsEmpty(from) || !FitsIn(from, whole.right, whole.bottom))
            return DDERR_INVALIDRECT;
        StretchCopy(View(), target, clip, source->View(), from);
    }
    Show();
    return DD_OK;
}

HRESULT SurfaceObject::BltFast(DWORD dwX, DWORD dwY, LPDIRECTDRAWSURFACE lpSrcSurface, LPRECT lpSrcRect,
                               DWORD dwTrans)
{
    SurfaceObject* source = static_cast<SurfaceObject*>(lpSrcSurface);
    if (!source)
        return DDERR_INVALIDPARAMS;
    if (dwTrans & (DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY))
        return DDERR_NOCOLORKEY;  // no surface here carries a colour key
    if (m_clipper)
        return DDERR_BLTFASTCANTCLIP;
    if (Lost() || source->Lost())
        return DDERR_SURFACELOST;
    if (Busy() || (source != this && source->Busy()))
        return DDERR_SURFACEBUSY;
    const RECT whole{0, 0, source->m_buffer.width, source->m_buffer.height};
    const RECT from = lpSrcRect ? *lpSrcRect : whole;
    if (IsEmpty(from) || !FitsIn(from, whole.right, whole.bottom) || dwX > 16384 || dwY > 16384)
        return DDERR_INVALIDRECT;
    const LONG x = static_cast<LONG>(dwX);
    const LONG y = static_cast<LONG>(dwY);
    const RECT target{x, y, x + (from.right - from.left), y + (from.bottom - from.top)};
    if (!FitsIn(target, m_buffer.width, m_buffer.height))
        return DDERR_INVALIDRECT;
    StretchCopy(View(), target, target, source->View(), from);
    Show();
    return DD_OK;
}

HRESULT SurfaceObject::IsLost() { return Lost() ? DDERR_SURFACELOST : DD_OK; }

HRESULT SurfaceObject::Restore()
{
    if (!Lost())
        return DD_OK;
    if (!backend::display::MayRestore())
        return DDERR_WRONGMODE;
    // The whole chain comes back together; what it held is gone.
    SurfaceObject* root = Root();
    root->m_validSince = backend::display::Losses();
    std::memset(root->m_buffer.pixels, 0, static_cast<std::size_t>(root->m_buffer.pitch) * root->m_buffer.height);
    for (SurfaceObject* back : root->m_backs)
        std::memset(back->m_buffer.pixels, 0, static_cast<std::size_t>(back->m_buffer.pitch) * back->m_buffer.height);
    return DD_OK;
}

HRESULT SurfaceObject::GetDC(HDC* lphDC)
{
    if (!lphDC)
        return DDERR_INVALIDPARAMS;
    *lphDC = nullptr;
    if (Lost())
        return DDERR_SURFACELOST;
    if (m_dcOut)
        return DDERR_DCALREADYCREATED;
    if (m_locked)
        return DDERR_SURFACEBUSY;
    m_dcOut = true;
    *lphDC = reinterpret_cast<HDC>(&m_dcToken);
    return DD_OK;
}

HRESULT SurfaceObject::ReleaseDC(HDC hDC)
{
    if (!m_dcOut)
        return DDERR_NODC;
    if (hDC != reinterpret_cast<HDC>(&m_dcToken))
        return DDERR_INVALIDPARAMS;
    m_dcOut = false;
    return DD_OK;
}

HRESULT SurfaceObject::SetClipper(LPDIRECTDRAWCLIPPER lpDDClipper)
{
    ClipperObject* clipper = static_cast<ClipperObject*>(lpDDClipper);
    if (clipper)
        clipper->AddRef();
    if (m_clipper)
        m_clipper->Release();
    m_clipper = clipper;
    return DD_OK;
}

HRESULT SurfaceObject::GetClipper(LPDIRECTDRAWCLIPPER* lplpClipper)
{
    if (!lplpClipper)
        return DDERR_INVALIDPARAMS;
    *lplpClipper = m_clipper;
    if (!m_clipper)
        return DDERR_NOCLIPPERATTACHED;
    m_clipper->AddRef();
    return DD_OK;
}

}  // namespace fennic::ddraw
