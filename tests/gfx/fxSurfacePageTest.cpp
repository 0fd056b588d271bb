// Surface pages over the display's back buffer: attach, the lock states, pitch, device contexts.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/fxDD.h"
#include "gfx/fxSurfacePage.h"
#include "platform/afx/afxDC.h"
#include "tests/support/displayFixture.h"
#include "tests/gfx/fakeDirectDraw.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

struct OpenPage : FxSurfacePage {
    using FxSurfacePage::m_ddsd;
    using FxSurfacePage::m_pBits;
};

class FxSurfacePageTest : public DisplayTest {
protected:
    void Open()
    {
        ASSERT_TRUE(m_dd.CreateDirectDraw());
        ASSERT_TRUE(m_dd.CreateDisplay(PopUp(), 640, 480, 16, TRUE));
    }

    FxDD m_dd;
};

TEST_F(FxSurfacePageTest, AttachTakesTheSurfaceShape)
{
    Open();
    OpenPage page;
    ASSERT_TRUE(page.Attach(m_dd.GetBackSurface()));
    EXPECT_EQ(page.GetWidth(), 640);
    EXPECT_EQ(page.GetHeight(), 480);
    EXPECT_EQ(page.GetBits(), 16);
    EXPECT_EQ(page.m_pBits, nullptr);
    EXPECT_EQ(page.m_ddsd.dwSize, 108u);
    EXPECT_EQ(page.GetSurface(), m_dd.GetBackSurface());
    EXPECT_EQ(page.GetPitch(), 1280);
    EXPECT_FALSE(page.IsLocked());
    page.Detach();
    EXPECT_EQ(page.GetSurface(), nullptr);
}

TEST_F(FxSurfacePageTest, FailedDescriptionLeavesThePageDetached)
{
    CallLog log;
    FakeSurface surface(&log);
    surface.describe = DDERR_GENERIC;
    OpenPage page;
    EXPECT_FALSE(page.Attach(&surface));
    EXPECT_EQ(page.GetSurface(), nullptr);
    EXPECT_EQ(page.GetResult(), DDERR_GENERIC);
}

TEST_F(FxSurfacePageTest, LockTwiceGivesTheSamePointerAndOneUnlockEndsIt)
{
    Open();
    OpenPage page;
    ASSERT_TRUE(page.Attach(m_dd.GetBackSurface()));
    BYTE* first = page.Lock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page.Lock(), first);
    EXPECT_TRUE(page.IsLocked());
    page.Unlock();
    EXPECT_FALSE(page.IsLocked());
    page.Unlock();  // nothing to do
    // The surface really is unlocked: someone else can lock it.
    DDSURFACEDESC desc = Desc();
    ASSERT_EQ(m_dd.GetBackSurface()->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    m_dd.GetBackSurface()->Unlock(nullptr);
    // ...and a flip, which needs the chain unlocked, goes through.
    EXPECT_TRUE(m_dd.Flip(DDFLIP_WAIT));
    page.Detach();
}

TEST_F(FxSurfacePageTest, LostSurfaceLocksNothingUntilTheDeviceRestoresIt)
{
    Open();
    OpenPage page;
    ASSERT_TRUE(page.Attach(m_dd.GetBackSurface()));
    headless::LoseAllSurfaces();
    EXPECT_EQ(page.Lock(), nullptr);
    EXPECT_EQ(page.GetResult(), DDERR_SURFACELOST);
    EXPECT_FALSE(page.IsLocked());
    EXPECT_EQ(page.Lock(), nullptr);
    EXPECT_FALSE(m_dd.Flip(DDFLIP_WAIT));  // restores the chain
    EXPECT_NE(page.Lock(), nullptr);
    page.Unlock();
    page.Detach();
}

// With a padded pitch the page tells its users how far apart the rows are.
TEST_F(FxSurfacePageTest, PaddedPitchLetsUsersCopyRowByRow)
{
    headless::PadPitch(96);
    FrameLog log;
    log.Listen();
    Open();
    OpenPage page;
    ASSERT_TRUE(page.Attach(m_dd.GetBackSurface()));
    EXPECT_EQ(page.GetPitch(), 1280 + 96);
    std::vector<std::uint16_t> picture(640 * 480);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint16_t>(i * 7);
    BYTE* bits = page.Lock();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(page.GetPitch(), 1376);
    for (int y = 0; y < 480; ++y)
        std::memcpy(bits + y * page.GetPitch(), &picture[y * 640], 1280);
    page.Unlock();
    ASSERT_TRUE(m_dd.Flip(DDFLIP_WAIT));
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_EQ(log.frames[0].pixels, picture);
    page.Detach();
}

TEST_F(FxSurfacePageTest, DeviceContextRoundTrip)
{
    Open();
    OpenPage page;
    ASSERT_TRUE(page.Attach(m_dd.GetBackSurface()));
    CDC* dc = page.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(dc->m_hDC, nullptr);
    EXPECT_EQ(page.Lock(), nullptr);  // the surface is busy while its context is out
    EXPECT_EQ(page.GetResult(), DDERR_SURFACEBUSY);
    page.ReleaseDC(dc);
    EXPECT_EQ(page.GetResult(), DD_OK);
    EXPECT_NE(page.Lock(), nullptr);
    page.Unlock();
    page.Detach();
}

TEST(CDCTest, HoldsOneHandle)
{
    CDC dc;
    int token = 0;
    HDC handle = reinterpret_cast<HDC>(&token);
    EXPECT_TRUE(dc.Attach(handle));
    EXPECT_EQ(dc.GetSafeHdc(), handle);
    EXPECT_EQ(dc.Detach(), handle);
    EXPECT_EQ(dc.m_hDC, nullptr);
    EXPECT_FALSE(dc.Attach(nullptr));
}

}  // namespace
}  // namespace fennic::test
