// Turning a picture that was read into one 640 x 480 picture of the show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/levelDither.h"
#include "common/pictureFit.h"
#include "tools/makeshow/pictureRead.h"

namespace makeshow {

constexpr int kShowWidth = 640;
constexpr int kShowHeight = 480;

struct ConvertOptions {
    lumivane::tools::FitMode mode = lumivane::tools::FitMode::Fit;
    lumivane::tools::Rgb background;  // the bars, and what shows through transparent parts
    bool dither = true;
    lumivane::tools::ChannelBits levels;  // the display levels dithered to
};

// Turns the picture upright, fits it into the show's frame, lays it over the background and dithers
// it. Out: 640 x 480 RGB bytes. False with a reason when the picture cannot be shown (thinner than a
// pixel once fitted) or memory ran out.
bool ConvertPicture(const ReadPicture& read, const ConvertOptions& options, std::vector<std::uint8_t>& frame,
                    std::string& reason);

}  // namespace makeshow
