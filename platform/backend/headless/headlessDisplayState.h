// The headless display's shared state (private to the headless backend).
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/backend/display.h"
#include "platform/backend/headless/headlessControl.h"

namespace fennic::backend::headless_detail {

struct DisplayState {
    std::mutex lock;
    int desktopWidth = 640;
    int desktopHeight = 480;
    // faults
    bool refuseVideoMemory = false;
    int pitchPadding = 0;
    int failCountdown = 0;  // fails the creation at which it reaches 0
    bool failEvery = false;
    // presented frames
    headless::FrameListener listener = nullptr;
    void* listenerContext = nullptr;
    std::uint32_t presents = 0;
};

DisplayState& State();

}  // namespace fennic::backend::headless_detail
