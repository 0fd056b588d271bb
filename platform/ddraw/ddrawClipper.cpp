// Clippers: a window whose client area bounds the blits onto a surface.
#include "platform/ddraw/ddrawObjects.h"
#include "platform/win32/window.h"

namespace fennic::ddraw {

void* ClipperObject::Find(REFIID riid)
{
    return riid == IID_IUnknown || riid == IID_IDirectDrawClipper ? static_cast<IDirectDrawClipper*>(this) : nullptr;
}

void ClipperObject::LastRelease()
{
    m_owner->Forget(this);
    delete this;
}

HRESULT ClipperObject::SetHWnd(DWORD dwFlags, HWND hWnd)
{
    if (dwFlags != 0 || (hWnd && !IsWindow(hWnd)))
        return DDERR_INVALIDPARAMS;
    m_window = hWnd;
    return DD_OK;
}

HRESULT ClipperObject::GetHWnd(HWND* lphWnd)
{
    if (!lphWnd)
        return DDERR_INVALIDPARAMS;
    *lphWnd = m_window;
    return DD_OK;
}

bool ClipperObject::ClipRect(RECT* rect) const
{
    if (!m_window)
        return false;
    RECT client{};
    POINT origin{0, 0};
    // A window that has gone away shows nothing.
    if (!GetClientRect(m_window, &client) || !ClientToScreen(m_window, &origin)) {
        *rect = RECT{0, 0, 0, 0};
        return true;
    }
    *rect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return true;
}

}  // namespace fennic::ddraw
