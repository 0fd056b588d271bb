// Fuzz target: the show's format file. Any bytes are read or refused with a one-line reason; what is
// read lies within the ranges and comes back the same from the text written for it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/showFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumivane::ShowFormat format;
    std::string error;
    if (!lumivane::ParseShowFormat(text, format, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || !format.IsClassic())
            std::abort();
        return 0;
    }
    if (format.pictures < lumivane::kMinPictures || format.pictures > lumivane::kMaxPictures ||
        format.cycleSteps < lumivane::kMinCycleSteps || format.cycleSteps > lumivane::kMaxCycleSteps ||
        format.WipeSteps() >= format.cycleSteps || format.MusicRestartStep() >= format.WipeSteps())
        std::abort();
    lumivane::ShowFormat again;
    again.pictures = 1;
    if (!lumivane::ParseShowFormat(lumivane::ShowFormatText(format), again, error) ||
        again.pictures != format.pictures || again.cycleSteps != format.cycleSteps)
        std::abort();
    return 0;
}
