// libFuzzer target: any bytes as a PCX file, decoded from memory into pages of every depth and a few sizes,
// once with the vector kernels this processor runs and once with the portable code, which must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "image/fxPcxKernels.h"
#include "platform/win32/debugOutput.h"

namespace {

struct Pages {
    Pages()
    {
        FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
        const int sizes[][2] = {{640, 480}, {7, 3}, {1, 1}};
        int k = 0;
        for (int bits : {16, 8, 24})
            for (const auto& size : sizes)
            {
                page[k].Create(size[0], size[1], bits);
                std::memset(page[k].Lock(), 0, static_cast<std::size_t>(size[0]) * size[1] * (bits / 8));
                page[k++].Unlock();
            }
    }
    FxPage page[9];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Pages pages;
    fennic::trace::Capture quiet;  // keeps the rejected-file lines out of the fuzzer's output
    FxPcxDecoder decoder;
    for (FxPage& page : pages.page) {
        const std::size_t bytes = static_cast<std::size_t>(page.GetWidth()) * page.GetHeight() * (page.GetBits() / 8);
        std::vector<std::uint8_t> first;
        int result[2];
        for (int pass = 0; pass < 2; ++pass) {
            fennic::pcx::UseKernels(pass == 0 ? fennic::pcx::BestKernels() : fennic::pcx::Kernels::Portable);
            std::memset(page.Lock(), 0x5A, bytes);
            page.Unlock();
            FxPcxPaletteEntry palette[256];
            result[pass] = decoder.DecodeMemory(&page, data, size, &palette[0]);
            // A reason comes as a code and a phrase together, on one line.
            if ((*decoder.GetReasonCode() == '\0') != (*decoder.GetReason() == '\0') ||
                std::strchr(decoder.GetReason(), '\n'))
                std::abort();
            const std::uint8_t* pixels = page.Lock();
            if (pass == 0)
                first.assign(pixels, pixels + bytes);
            else if (result[1] != result[0] || std::memcmp(first.data(), pixels, bytes) != 0)
                std::abort();
            page.Unlock();
            quiet.Clear();
        }
    }
    fennic::pcx::UseKernels(fennic::pcx::BestKernels());
    return 0;
}
