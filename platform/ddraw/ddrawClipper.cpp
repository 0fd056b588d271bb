// Clippers: a window whose client area bounds the blits onto a surface.
#include "platform/ddraw/ddrawObjects.h"
#include "platform/win32/window.h"

namespace fennic::ddraw {

HRESULT ClipperObject::QueryInterface(REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDirectDrawClipper) {
        *ppvObject = static_cast<IDirectDrawClipper*>(this);
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG ClipperObject::AddRef() { return ++m_refs; }

ULONG ClipperObject::Release()
{
    if (m_refs == 0)
        return 0;
    const ULONG left = --m_refs;
    if (left == 0) {
        m_owner->Forget(this);
        delete this;
    }
    return left;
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
