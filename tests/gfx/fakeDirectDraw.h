// A scripted DirectDraw object and surface that record what the display device asks of them.
#pragma once

#include <string>
#include <vector>

#include "platform/ddraw/ddraw.h"

namespace fennic::test {

struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
};

inline std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// Results are set per call; objects are never deleted by Release (the test owns them).
struct FakeSurface : IDirectDrawSurface {
    CallLog* log;
    HRESULT describe = DD_OK;
    HRESULT clip = DD_OK;           // result of SetClipper
    std::vector<HRESULT> attached;  // results of successive GetAttachedSurface calls
    FakeSurface* attachment = nullptr;
    int releases = 0;

    explicit FakeSurface(CallLog* callLog) : log(callLog) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        ++releases;
        log->Add("surface Release");
        return 1;
    }
    HRESULT Blt(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) override { return DD_OK; }
    HRESULT BltFast(DWORD, DWORD, LPDIRECTDRAWSURFACE, LPRECT, DWORD) override { return DD_OK; }
    HRESULT Flip(LPDIRECTDRAWSURFACE, DWORD) override { return DD_OK; }
    HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* out) override
    {
        log->Add("GetAttachedSurface " + Hex(caps->dwCaps));
        const HRESULT result = attached.empty() ? DDERR_NOTFOUND : attached.front();
        if (!attached.empty())
            attached.erase(attached.begin());
        *out = SUCCEEDED(result) ? attachment : nullptr;
        return result;
    }
    HRESULT GetClipper(LPDIRECTDRAWCLIPPER*) override { return DDERR_NOCLIPPERATTACHED; }
    HRESULT GetDC(HDC*) override { return DDERR_GENERIC; }
    HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override
    {
        log->Add("GetSurfaceDesc " + std::to_string(desc->dwSize) + " " + Hex(desc->dwFlags));
        return describe;
    }
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Lock(LPRECT, LPDDSURFACEDESC, DWORD, HANDLE) override { return DDERR_GENERIC; }
    HRESULT ReleaseDC(HDC) override { return DDERR_GENERIC; }
    HRESULT Restore() override { return DD_OK; }
    HRESULT SetClipper(LPDIRECTDRAWCLIPPER) override
    {
        log->Add("SetClipper");
        return clip;
    }
    HRESULT Unlock(LPVOID) override { return DD_OK; }
};

struct FakeClipper : IDirectDrawClipper {
    CallLog* log;
    HRESULT bind = DD_OK;  // result of SetHWnd
    explicit FakeClipper(CallLog* callLog) : log(callLog) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        log->Add("clipper Release");
        return 0;
    }
    HRESULT SetHWnd(DWORD flags, HWND) override
    {
        log->Add("SetHWnd " + Hex(flags));
        return bind;
    }
    HRESULT GetHWnd(HWND*) override { return DD_OK; }
};

struct FakeDirectDraw : IDirectDraw {
    CallLog log;
    FakeSurface primary{&log};
    FakeSurface back{&log};
    FakeClipper clipper{&log};
    std::vector<HRESULT> created;  // results of successive CreateSurface calls
    HRESULT restore = DD_OK;
    HRESULT level = DD_OK;         // SetCooperativeLevel
    HRESULT mode = DD_OK;          // SetDisplayMode
    HRESULT clipperMade = DD_OK;   // CreateClipper

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override
    {
        log.Add("dd Release");
        return 0;
    }
    HRESULT CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* out, IUnknown*) override
    {
        log.Add("CreateClipper " + Hex(flags));
        *out = SUCCEEDED(clipperMade) ? &clipper : nullptr;
        return clipperMade;
    }
    HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* out, IUnknown*) override
    {
        log.Add("CreateSurface " + std::to_string(desc->dwSize) + " " + Hex(desc->dwFlags) + " " +
                Hex(desc->ddsCaps.dwCaps) + " " + std::to_string(desc->dwBackBufferCount) + " " +
                std::to_string(desc->dwWidth) + "x" + std::to_string(desc->dwHeight));
        const HRESULT result = created.empty() ? DD_OK : created.front();
        if (!created.empty())
            created.erase(created.begin());
        const bool offscreen = desc->ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN;
        *out = SUCCEEDED(result) ? (offscreen ? &back : &primary) : nullptr;
        return result;
    }
    HRESULT RestoreDisplayMode() override
    {
        log.Add("RestoreDisplayMode");
        return restore;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        log.Add("SetCooperativeLevel " + Hex(flags));
        return level;
    }
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bits) override
    {
        log.Add("SetDisplayMode " + std::to_string(width) + " " + std::to_string(height) + " " +
                std::to_string(bits));
        return mode;
    }
};

}  // namespace fennic::test
