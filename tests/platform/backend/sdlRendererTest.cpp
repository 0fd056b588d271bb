// The SDL display's choice of renderer: which OpenGL renderer strings mean drawing on the processor.
#include <gtest/gtest.h>

#include "platform/backend/sdl/sdlRenderer.h"

namespace {

TEST(SdlRenderer, SoftwareRasterizersAreToldFromGpus)
{
    struct Case {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Gallium 0.4 on SWR", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fennic::backend::sdl_detail::IsSoftwareRasterizer(c.glRenderer), c.software)
            << (c.glRenderer ? c.glRenderer : "(none)");
}

}  // namespace
