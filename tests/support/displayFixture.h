// A clean headless display and a window for each display test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/capture.h"
#include "platform/backend/display.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/ddraw/ddraw.h"
#include "platform/win32/window.h"

namespace fennic::test {

class DisplayTest : public testing::Test {
protected:
    void SetUp() override
    {
        backend::headless::ResetDisplay();
        backend::headless::DropInjectedWindowEvents();
        backend::ChoosePixelLayout(backend::PixelLayout::Rgb565);
    }

    void TearDown() override
    {
        for (HWND window : m_windows)
            ReleaseWindowHandle(window);
        StopFrameCapture();
        backend::headless::ResetDisplay();
        backend::headless::DropInjectedWindowEvents();
        backend::ForgetPixelLayoutChoice();
    }

    // A 640 x 480 pop-up at (0, 0), as the show makes for full screen.
    HWND PopUp() { return Keep(CreateWindowExA(0, "c", "t", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                               nullptr, nullptr, nullptr)); }
    // A framed window whose outer rectangle is given; its client area is smaller.
    HWND Framed(int x = 0, int y = 0, int width = 640, int height = 480)
    {
        return Keep(CreateWindowExA(0, "c", "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height, nullptr,
                                    nullptr, nullptr, nullptr));
    }

    static DDSURFACEDESC Desc()
    {
        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = kSurfaceDescSize;
        return desc;
    }

    static std::uint16_t PixelAt(const DDSURFACEDESC& locked, int x, int y)
    {
        std::uint16_t value;
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 2, 2);
        return value;
    }

    static void PutPixel(const DDSURFACEDESC& locked, int x, int y, std::uint16_t value)
    {
        std::memcpy(static_cast<std::uint8_t*>(locked.lpSurface) + y * locked.lPitch + x * 2, &value, 2);
    }

private:
    HWND Keep(HWND window)
    {
        EXPECT_NE(window, nullptr);
        if (window)
            m_windows.push_back(window);
        return window;
    }

    std::vector<HWND> m_windows;
};

// Collects copies of every presented frame.
struct FrameLog {
    struct Copy {
        int width, height;
        std::vector<std::uint16_t> pixels;  // rows without gaps
        std::vector<std::uint8_t> rgb;
    };
    std::vector<Copy> frames;

    static void Hear(void* context, const backend::headless::Frame& frame)
    {
        Copy copy{frame.width, frame.height, {}, ::FrameToRgb(frame)};
        copy.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(&copy.pixels[static_cast<std::size_t>(y) * frame.width], frame.pixels + y * frame.pitch,
                        static_cast<std::size_t>(frame.width) * 2);
        static_cast<FrameLog*>(context)->frames.push_back(std::move(copy));
    }

    void Listen() { backend::headless::SetFrameListener(Hear, this); }
};

}  // namespace fennic::test
