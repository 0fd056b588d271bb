// libFuzzer target: any bytes as a picture given to the show maker, identified and checked by its own
// header walks, decoded by libavcodec, librsvg or the PCX decoder (with EXIF or TIFF orientation) and,
// when small enough to be quick, turned into a frame of the show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/makeshow/pictureConvert.h"
#include "tools/makeshow/pictureRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The last byte picks the name, so that the kinds known by their names (TGA, SVG) are reached too.
    static const char* const kNames[] = {"input.jpg", "input.tga", "input.svg", "input.bin"};
    const std::string name = size > 0 ? kNames[data[size - 1] & 3] : "input.bin";
    makeshow::ReadPicture read;
    std::string reason;
    makeshow::ReadOptions reading;
    // Large pictures are refused before they are decoded, so that every input stays quick.
    reading.maxPixels = 1'000'000;
    reading.frameWidth = size % 3 ? makeshow::kShowWidth : 0;
    reading.frameHeight = size % 3 ? makeshow::kShowHeight : 0;
    reading.mode = size % 2 ? lumivane::tools::FitMode::Fill : lumivane::tools::FitMode::Fit;
    if (!makeshow::ReadPictureBytes(data, size, name, read, reason, reading))
        return 0;
    makeshow::ConvertOptions options;
    options.mode = reading.mode;
    std::vector<std::uint8_t> frame;
    makeshow::ConvertPicture(read, options, frame, reason);
    return 0;
}
