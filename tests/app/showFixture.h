// A show made in a scratch folder on the headless backend, for the window and frame-step tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/DxWnd.h"
#include "common/showFormat.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/backend/headless/headlessInput.h"
#include "platform/backend/input.h"
#include "platform/win32/debugOutput.h"
#include "tests/app/showFiles.h"
#include "tests/support/testFiles.h"

namespace fennic::test {

class ShowTest : public testing::Test {
protected:
    void SetUp() override
    {
        backend::virtual_clock::Reset();
        backend::scripted_keys::Reset();
        backend::headless::ResetDisplay();
    }
    void TearDown() override
    {
        m_wnd.reset();
        backend::headless::SetFrameListener(nullptr, nullptr);
        backend::headless::DropInjectedWindowEvents();
        backend::scripted_keys::Reset();
        backend::headless::ResetDisplay();
        backend::virtual_clock::Reset();
    }

    // Writes the show's files (without the numbers in missing) and makes the window.
    DxWnd& MakeShow(const std::vector<int>& missing = {}, bool fullScreen = true)
    {
        WriteShowFolder(m_dir.Path().string(), missing);
        m_wnd = std::make_unique<DxWnd>();
        m_wnd->SetFolder(m_dir.Path().string());
        EXPECT_TRUE(m_wnd->Create(fullScreen ? TRUE : FALSE)) << m_wnd->GetFailure();
        m_layout = Layout::Current();
        return *m_wnd;
    }

    // The same for a show of `pictures` pictures of `cycleSteps` steps, with its show.ini.
    DxWnd& MakeShowOf(int pictures, int cycleSteps, const std::vector<int>& missing = {})
    {
        WriteShowFolder(m_dir.Path().string(), pictures, cycleSteps, missing);
        lumivane::ShowFormat format;
        std::string error;
        EXPECT_EQ(lumivane::ReadShowFormat(m_dir.Path().string(), format, error), lumivane::FormatFile::Read) << error;
        m_wnd = std::make_unique<DxWnd>();
        m_wnd->SetFolder(m_dir.Path().string());
        m_wnd->SetFormat(format);
        EXPECT_TRUE(m_wnd->Create(TRUE)) << m_wnd->GetFailure();
        m_layout = Layout::Current();
        return *m_wnd;
    }

    static std::vector<std::uint16_t> Pixels(FxPage& page)
    {
        std::vector<std::uint16_t> pixels(640 * 480);
        BYTE* bits = page.Lock();
        if (bits)
            std::memcpy(pixels.data(), bits, 640 * 480 * 2);
        page.Unlock();
        return pixels;
    }
    static void SetPixels(FxPage& page, const std::vector<std::uint16_t>& pixels)
    {
        BYTE* bits = page.Lock();
        ASSERT_NE(bits, nullptr);
        std::memcpy(bits, pixels.data(), 640 * 480 * 2);
        page.Unlock();
    }
    std::vector<std::uint16_t> PictureOf(int number) const { return PicturePage(MakePicture(number), m_layout); }

    ScratchDir m_dir;
    std::unique_ptr<DxWnd> m_wnd;
    Layout m_layout;
};

// The first row (or -1) where two pages differ.
inline int FirstDifferentRow(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b)
{
    for (int y = 0; y < 480; ++y) {
        if (std::memcmp(&a[y * 640], &b[y * 640], 640 * 2) != 0)
            return y;
    }
    return -1;
}

}  // namespace fennic::test
