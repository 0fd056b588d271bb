// Fitting pictures into a frame: where a picture goes, and scaling it there in linear light.
#pragma once

#include <cstdint>
#include <vector>

#include "common/picture.h"

namespace lumivane::tools {

enum class FitMode {
    Fit,   // the whole picture, scaled to fit and centred between bars
    Fill,  // scaled to cover the frame, the overflow cut off evenly on both sides
};

// Where a picture of sourceWidth x sourceHeight lands in a frame, and which part of it is used.
struct Placement {
    int x = 0, y = 0;            // top-left corner in the frame
    int width = 0, height = 0;   // size in the frame; 0 when the picture would be thinner than a pixel
    // The part of the source used, as fractions of its width and height (the whole picture in Fit mode).
    double left = 0, top = 0, right = 1, bottom = 1;
};

// Sizes are rounded to the nearest pixel (halves up) on the side that does not touch the frame;
// the picture is centred with any odd pixel of the bars going below or to the right.
Placement PlacePicture(int sourceWidth, int sourceHeight, int frameWidth, int frameHeight, FitMode mode);

// Scales the used part of the picture to width x height in linear light (sRGB decoded and encoded
// again), with alpha weighting the colours. The result keeps the picture's channels, as 16-bit
// samples. A Mitchell filter is used for shrinking and Catmull-Rom for enlarging. False only when
// memory runs out.
bool ScalePicture(const Picture& picture, const Placement& placement, std::vector<std::uint16_t>& scaled);

}  // namespace lumivane::tools
