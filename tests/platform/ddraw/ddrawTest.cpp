// The display stand-in on the headless backend: surfaces, flips, blits, lost surfaces, result codes.
#include <gtest/gtest.h>

#include "tests/support/displayFixture.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

class DDrawTest : public DisplayTest {
protected:
    void TearDown() override
    {
        if (m_dd)
            m_dd->Release();
        DisplayTest::TearDown();
    }

    IDirectDraw* DD()
    {
        if (!m_dd) {
            EXPECT_EQ(DirectDrawCreate(nullptr, &m_dd, nullptr), DD_OK);
        }
        return m_dd;
    }

    // Exclusive 640 x 480 with a flip chain; returns the primary and puts the back buffer in *back.
    IDirectDrawSurface* FullScreen(IDirectDrawSurface** back, DWORD caps = DDSCAPS_VIDEOMEMORY)
    {
        m_window = PopUp();
        EXPECT_EQ(DD()->SetCooperativeLevel(m_window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        EXPECT_EQ(DD()->SetDisplayMode(640, 480, 16), DD_OK);
        DDSURFACEDESC desc = Desc();
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.dwBackBufferCount = 1;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | caps;
        IDirectDrawSurface* primary = nullptr;
        EXPECT_EQ(DD()->CreateSurface(&desc, &primary, nullptr), DD_OK);
        DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
        if (primary) {
            EXPECT_EQ(primary->GetAttachedSurface(&backCaps, back), DD_OK);
        }
        return primary;
    }

    IDirectDrawSurface* Offscreen(int width, int height)
    {
        DDSURFACEDESC desc = Desc();
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        IDirectDrawSurface* surface = nullptr;
        EXPECT_EQ(DD()->CreateSurface(&desc, &surface, nullptr), DD_OK);
        return surface;
    }

    IDirectDraw* m_dd = nullptr;
    HWND m_window = nullptr;
};

TEST_F(DDrawTest, FailureCodesAreNegativeAndDistinct)
{
    const HRESULT codes[] = {DDERR_GENERIC,         DDERR_INVALIDPARAMS,     DDERR_OUTOFMEMORY,
                             DDERR_UNSUPPORTED,     DDERR_INVALIDCAPS,       DDERR_INVALIDMODE,
                             DDERR_INVALIDPIXELFORMAT, DDERR_INVALIDRECT,    DDERR_NOCLIPLIST,
                             DDERR_NOCLIPPERATTACHED, DDERR_NOCOLORKEY,      DDERR_NOEXCLUSIVEMODE,
                             DDERR_NOTFOUND,        DDERR_OUTOFVIDEOMEMORY,  DDERR_SURFACEBUSY,
                             DDERR_SURFACELOST,     DDERR_INVALIDDIRECTDRAWGUID, DDERR_PRIMARYSURFACEALREADYEXISTS,
                             DDERR_BLTFASTCANTCLIP, DDERR_EXCLUSIVEMODEALREADYSET, DDERR_NOTFLIPPABLE,
                             DDERR_NOTLOCKED,       DDERR_NODC,              DDERR_WRONGMODE,
                             DDERR_DCALREADYCREATED, DDERR_NOCOOPERATIVELEVELSET, DDERR_NODIRECTDRAWHW};
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_LT(codes[i], 0) << i;
        for (std::size_t j = i + 1; j < std::size(codes); ++j)
            EXPECT_NE(codes[i], codes[j]) << i << " " << j;
    }
}

TEST_F(DDrawTest, CreateRefusesWhatItCannotBe)
{
    IDirectDraw* dd = reinterpret_cast<IDirectDraw*>(1);
    EXPECT_EQ(DirectDrawCreate(nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
    GUID driver{1, 2, 3, {4}};
    EXPECT_EQ(DirectDrawCreate(&driver, &dd, nullptr), DDERR_INVALIDDIRECTDRAWGUID);
    EXPECT_EQ(dd, nullptr);
    IUnknown* outer = DD();
    EXPECT_EQ(DirectDrawCreate(nullptr, &dd, outer), CLASS_E_NOAGGREGATION);
}

TEST_F(DDrawTest, FlipChainDescribesItselfInTheDisplayFormat)
{
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(primary, nullptr);
    ASSERT_NE(back, nullptr);
    for (IDirectDrawSurface* surface : {primary, back}) {
        DDSURFACEDESC desc = Desc();
        ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
        EXPECT_EQ(desc.dwWidth, 640u);
        EXPECT_EQ(desc.dwHeight, 480u);
        EXPECT_EQ(desc.lPitch, 1280);
        EXPECT_EQ(desc.ddpfPixelFormat.dwFlags & DDPF_RGB, DDPF_RGB);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
        EXPECT_EQ(desc.ddpfPixelFormat.dwBBitMask, 0x001Fu);
        EXPECT_EQ(desc.lpSurface, nullptr);
        EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    }
    DDSURFACEDESC desc = Desc();
    primary->GetSurfaceDesc(&desc);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
    EXPECT_EQ(desc.dwBackBufferCount, 1u);
    back->GetSurfaceDesc(&desc);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    EXPECT_FALSE(desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE);
}

TEST_F(DDrawTest, DescriptionSizeMustBe108)
{
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(primary, nullptr);
    for (DWORD size : {0u, 104u, 107u, 109u, 112u, 124u}) {
        DDSURFACEDESC desc = Desc();
        desc.dwSize = size;
        EXPECT_EQ(primary->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS) << size;
        EXPECT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS) << size;
        EXPECT_EQ(DD()->CreateSurface(&desc, &back, nullptr), DDERR_INVALIDPARAMS) << size;
        EXPECT_EQ(back, nullptr);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        primary->GetAttachedSurface(&caps, &back);
    }
    EXPECT_EQ(primary->GetSurfaceDesc(nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DDrawTest, FlipShowsTheBackAndSwapsTheMemory)
{
    FrameLog log;
    log.Listen();
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(back, nullptr);
    DDSURFACEDESC locked = Desc();
    ASSERT_EQ(back->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    void* drawnInto = locked.lpSurface;
    PutPixel(locked, 3, 2, 0xF800);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);  // the back is still locked
    ASSERT_EQ(back->Unlock(locked.lpSurface), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);

    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].pixels[2 * 640 + 3], 0xF800);
    DDSURFACEDESC front = Desc();
    ASSERT_EQ(primary->Lock(nullptr, &front, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(front.lpSurface, drawnInto);
    EXPECT_EQ(PixelAt(front, 3, 2), 0xF800);
    primary->Unlock(front.lpSurface);
    ASSERT_EQ(back->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_NE(locked.lpSurface, drawnInto);
    EXPECT_EQ(PixelAt(locked, 3, 2), 0);
    back->Unlock(nullptr);

    EXPECT_EQ(back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
}

TEST_F(DDrawTest, LockStatesAndTheirErrors)
{
    ASSERT_EQ(DD()->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface* surface = Offscreen(8, 4);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);
    DDSURFACEDESC first = Desc(), second = Desc();
    ASSERT_EQ(surface->Lock(nullptr, &first, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_NE(first.lpSurface, nullptr);
    EXPECT_EQ(surface->Lock(nullptr, &second, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(second.lpSurface, nullptr);
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACEBUSY);
    int other = 0;
    EXPECT_EQ(surface->Unlock(&other), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->Unlock(first.lpSurface), DD_OK);

    RECT part{2, 1, 4, 3};
    ASSERT_EQ(surface->Lock(&part, &second, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(static_cast<std::uint8_t*>(second.lpSurface), static_cast<std::uint8_t*>(first.lpSurface) + 16 + 4);
    surface->Unlock(nullptr);
    RECT outside{6, 0, 9, 1};
    EXPECT_EQ(surface->Lock(&outside, &second, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);

    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_NE(dc, nullptr);
    HDC again = nullptr;
    EXPECT_EQ(surface->GetDC(&again), DDERR_DCALREADYCREATED);
    EXPECT_EQ(surface->Lock(nullptr, &second, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(surface->ReleaseDC(nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
    EXPECT_EQ(surface->Lock(nullptr, &second, DDLOCK_WAIT, nullptr), DD_OK);
    surface->Unlock(nullptr);
    surface->Release();
}

TEST_F(DDrawTest, CooperativeLevelAndModeRules)
{
    HWND window = PopUp();
    DDSURFACEDESC desc = Desc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* surface = nullptr;
    EXPECT_EQ(DD()->CreateSurface(&desc, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(DD()->SetCooperativeLevel(window, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);
    EXPECT_EQ(DD()->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(DD()->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    ASSERT_EQ(DD()->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(DD()->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);

    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    EXPECT_EQ(DD()->CreateSurface(&desc, &surface, nullptr), DDERR_NOEXCLUSIVEMODE);

    ASSERT_EQ(DD()->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                    DDSCL_ALLOWMODEX),
              DD_OK);
    EXPECT_EQ(DD()->SetDisplayMode(640, 480, 8), DDERR_INVALIDMODE);
    EXPECT_EQ(DD()->SetDisplayMode(0, 480, 16), DDERR_INVALIDMODE);
    ASSERT_EQ(DD()->SetDisplayMode(320, 200, 16), DD_OK);
    ASSERT_EQ(DD()->CreateSurface(&desc, &surface, nullptr), DD_OK);
    DDSURFACEDESC got = Desc();
    surface->GetSurfaceDesc(&got);
    EXPECT_EQ(got.dwWidth, 320u);
    EXPECT_EQ(got.dwHeight, 200u);
    IDirectDrawSurface* second = nullptr;
    EXPECT_EQ(DD()->CreateSurface(&desc, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);

    // Only one object holds the screen at a time.
    IDirectDraw* other = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(DD()->RestoreDisplayMode(), DD_OK);
}

TEST_F(DDrawTest, SecondAttemptsWhenVideoMemoryIsRefused)
{
    headless::RefuseVideoMemory(true);
    ASSERT_EQ(DD()->SetCooperativeLevel(PopUp(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC desc = Desc();
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    IDirectDrawSurface* primary = nullptr;
    EXPECT_EQ(DD()->CreateSurface(&desc, &primary, nullptr), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(primary, nullptr);
    desc.ddsCaps.dwCaps &= ~DDSCAPS_VIDEOMEMORY;
    ASSERT_EQ(DD()->CreateSurface(&desc, &primary, nullptr), DD_OK);
    IDirectDrawSurface* back = nullptr;
    DDSCAPS caps{DDSCAPS_BACKBUFFER | DDSCAPS_VIDEOMEMORY};
    EXPECT_EQ(primary->GetAttachedSurface(&caps, &back), DDERR_NOTFOUND);
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    DDSURFACEDESC got = Desc();
    back->GetSurfaceDesc(&got);
    EXPECT_TRUE(got.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    // The back's only attachment is the front again.
    IDirectDrawSurface* ring = nullptr;
    caps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(back->GetAttachedSurface(&caps, &ring), DD_OK);
    EXPECT_EQ(ring, primary);
}

TEST_F(DDrawTest, InjectedCreationFailures)
{
    ASSERT_EQ(DD()->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    headless::FailCreateSurface(2);
    IDirectDrawSurface* first = Offscreen(4, 4);
    EXPECT_NE(first, nullptr);
    DDSURFACEDESC desc = Desc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 4;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    IDirectDrawSurface* second = nullptr;
    EXPECT_LT(DD()->CreateSurface(&desc, &second, nullptr), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(Offscreen(4, 4), nullptr);  // only the second one failed
    headless::FailEveryCreateSurface(true);
    EXPECT_LT(DD()->CreateSurface(&desc, &second, nullptr), 0);
    EXPECT_LT(DD()->CreateSurface(&desc, &second, nullptr), 0);
    headless::FailEveryCreateSurface(false);
    EXPECT_EQ(DD()->CreateSurface(&desc, &second, nullptr), DD_OK);
}

TEST_F(DDrawTest, PaddedPitchIsReportedAndHonoured)
{
    headless::PadPitch(63);
    IDirectDrawSurface* back = nullptr;
    FullScreen(&back);
    ASSERT_NE(back, nullptr);
    DDSURFACEDESC desc = Desc();
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.lPitch, 1280 + 64);
    back->Unlock(nullptr);
}

TEST_F(DDrawTest, LostSurfacesFailUntilRestoredAndComeBackCleared)
{
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(back, nullptr);
    DDSURFACEDESC desc = Desc();
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    PutPixel(desc, 0, 0, 0x1234);
    headless::LoseAllSurfaces();
    EXPECT_EQ(back->Unlock(nullptr), DD_OK);  // letting go always works
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(desc.lpSurface, nullptr);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    EXPECT_EQ(back->GetSurfaceDesc(&desc), DD_OK);  // the description stays readable

    // Restoring the front brings the whole chain back, empty.
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(back->IsLost(), DD_OK);
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(PixelAt(desc, 0, 0), 0);
    back->Unlock(nullptr);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // Surfaces made after a loss are not lost.
    EXPECT_EQ(Offscreen(2, 2)->IsLost(), DD_OK);
}

TEST_F(DDrawTest, FocusLossOfTheFullScreenWindowLosesUntilFocusReturns)
{
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(primary, nullptr);
    headless::InjectWindowEvent(m_window->backend, backend::WindowEventType::FocusLost);
    EXPECT_EQ(primary->IsLost(), DD_OK);  // nothing happens until the events are handled
    backend::PumpWindowEvents(nullptr, nullptr);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    headless::InjectWindowEvent(m_window->backend, backend::WindowEventType::FocusGained);
    backend::PumpWindowEvents(nullptr, nullptr);
    EXPECT_EQ(primary->Restore(), DD_OK);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

TEST_F(DDrawTest, BltStretchesTheWholeSourceWhenNoRectangleIsGiven)
{
    ASSERT_EQ(DD()->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface* source = Offscreen(2, 2);
    IDirectDrawSurface* target = Offscreen(6, 4);
    DDSURFACEDESC desc = Desc();
    ASSERT_EQ(source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    PutPixel(desc, 0, 0, 1);
    PutPixel(desc, 1, 0, 2);
    PutPixel(desc, 0, 1, 3);
    PutPixel(desc, 1, 1, 4);
    source->Unlock(nullptr);
    RECT all{0, 0, 6, 4};
    ASSERT_EQ(target->Blt(&all, source, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    const std::uint16_t expected[4][6] = {{1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}, {3, 3, 3, 4, 4, 4}, {3, 3, 3, 4, 4, 4}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelAt(desc, x, y), expected[y][x]) << x << "," << y;
    target->Unlock(nullptr);

    // A part of the source, shrunk onto a part of the target.
    RECT from{1, 0, 2, 2};
    RECT onto{5, 0, 6, 1};
    ASSERT_EQ(target->Blt(&onto, source, &from, DDBLT_WAIT, nullptr), DD_OK);
    target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    EXPECT_TRUE(PixelAt(desc, 5, 0) == 2 || PixelAt(desc, 5, 0) == 4);
    target->Unlock(nullptr);

    RECT beyond{4, 2, 7, 4};
    EXPECT_EQ(target->Blt(&beyond, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    RECT badSource{0, 0, 3, 1};
    EXPECT_EQ(target->Blt(&all, source, &badSource, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    RECT inverted{3, 3, 1, 1};
    EXPECT_EQ(target->Blt(&inverted, source, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(target->Blt(&all, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);

    DDBLTFX fx{sizeof(DDBLTFX), 0, 0x7777};
    RECT corner{0, 0, 1, 1};
    ASSERT_EQ(target->Blt(&corner, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    EXPECT_EQ(PixelAt(desc, 0, 0), 0x7777);
    EXPECT_EQ(PixelAt(desc, 1, 0), 1);
    target->Unlock(nullptr);
}

TEST_F(DDrawTest, BltFastCopiesAndRefusesClippedTargets)
{
    HWND window = Framed();
    ASSERT_EQ(DD()->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface* source = Offscreen(3, 2);
    IDirectDrawSurface* target = Offscreen(5, 5);
    DDSURFACEDESC desc = Desc();
    source->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            PutPixel(desc, x, y, static_cast<std::uint16_t>(10 * y + x + 1));
    source->Unlock(nullptr);
    RECT from{1, 0, 3, 2};
    ASSERT_EQ(target->BltFast(3, 3, source, &from, DDBLTFAST_WAIT), DD_OK);
    target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    EXPECT_EQ(PixelAt(desc, 3, 3), 2);
    EXPECT_EQ(PixelAt(desc, 4, 4), 13);
    EXPECT_EQ(PixelAt(desc, 2, 3), 0);
    target->Unlock(nullptr);
    EXPECT_EQ(target->BltFast(4, 3, source, &from, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
    EXPECT_EQ(target->BltFast(0, 0, source, &from, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);

    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD()->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, window), DD_OK);
    ASSERT_EQ(target->SetClipper(clipper), DD_OK);
    EXPECT_EQ(clipper->Release(), 1u);  // the surface keeps it
    EXPECT_EQ(target->BltFast(0, 0, source, &from, DDBLTFAST_WAIT), DDERR_BLTFASTCANTCLIP);
    IDirectDrawClipper* got = nullptr;
    ASSERT_EQ(target->GetClipper(&got), DD_OK);
    EXPECT_EQ(got, clipper);
    got->Release();
}

// Everything still held goes with the DirectDraw object, clippers set on a chain's back included
// (the sanitizer checks that nothing is freed twice or left behind).
TEST_F(DDrawTest, ReleasingTheObjectTakesItsSurfacesAndClippers)
{
    IDirectDrawSurface* back = nullptr;
    IDirectDrawSurface* primary = FullScreen(&back);
    ASSERT_NE(back, nullptr);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(DD()->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(back->SetClipper(clipper), DD_OK);
    EXPECT_EQ(clipper->Release(), 1u);  // the back buffer holds the last reference
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(DD()->Release(), 0u);
    m_dd = nullptr;
}

TEST_F(DDrawTest, ReferenceCountsAndQueries)
{
    ASSERT_EQ(DD()->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    IDirectDrawSurface* surface = Offscreen(2, 2);
    EXPECT_EQ(surface->AddRef(), 2u);
    EXPECT_EQ(surface->Release(), 1u);
    void* asked = nullptr;
    EXPECT_EQ(surface->QueryInterface(IID_IDirectDrawClipper, &asked), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
    ASSERT_EQ(surface->QueryInterface(IID_IDirectDrawSurface, &asked), S_OK);
    EXPECT_EQ(asked, surface);
    EXPECT_EQ(surface->Release(), 1u);
    EXPECT_EQ(surface->Release(), 0u);
    ASSERT_EQ(DD()->QueryInterface(IID_IUnknown, &asked), S_OK);
    EXPECT_EQ(DD()->Release(), 1u);
    // Surfaces and clippers still held go with the DirectDraw object (the sanitizer checks the memory).
    Offscreen(4, 4);
    IDirectDrawClipper* clipper = nullptr;
    DD()->CreateClipper(0, &clipper, nullptr);
    EXPECT_EQ(DD()->Release(), 0u);
    m_dd = nullptr;
}

}  // namespace
}  // namespace fennic::test
