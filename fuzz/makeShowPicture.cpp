// libFuzzer target: any bytes as a picture given to the show maker, read (PNG, JPEG with EXIF, GIF, BMP,
// TGA, PNM, PCX) and, when small enough to be quick, turned into a frame of the show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/makeshow/pictureConvert.h"
#include "tools/makeshow/pictureRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The last byte picks the name, so that TGA (known only by its name) is reached too; TGA files end
    // in a zero byte.
    const std::string name = size > 0 && (data[size - 1] & 1) == 0 ? "input.tga" : "input.jpg";
    makeshow::ReadPicture read;
    std::string reason;
    // Large pictures are refused before they are decoded, so that every input stays quick.
    if (!makeshow::ReadPictureBytes(data, size, name, read, reason, 1'000'000))
        return 0;
    makeshow::ConvertOptions options;
    options.mode = size % 2 ? lumivane::tools::FitMode::Fill : lumivane::tools::FitMode::Fit;
    std::vector<std::uint8_t> frame;
    makeshow::ConvertPicture(read, options, frame, reason);
    return 0;
}
