// The 21 numbered pictures of the demo show.
#pragma once

#include "common/showFormat.h"
#include "tools/demoshow/demoImage.h"
#include "tools/demoshow/demoPalette.h"

namespace demo {

constexpr int kPictureCount = lumivane::kClassicPictures;
constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 480;

struct DemoPicture {
    bool paletted = false;  // true: one plane of palette indices; false: three planes of red, green, blue
    RgbImage rgb;           // the picture (for a paletted one, as its palette shows it)
    IndexedImage indexed;   // the palette indices, when paletted
};

// Picture number 0 to 20, always the same for the same number.
DemoPicture MakePicture(int number);

}  // namespace demo
