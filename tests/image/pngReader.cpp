// PNG reading for the tests through stb_image (built once in the tests' support).
#include "tests/image/pngReader.h"

#include <stb_image.h>

namespace fennic::test {

bool ReadPng(const std::string& path, RgbImage& image)
{
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (!pixels)
        return false;
    image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
    stbi_image_free(pixels);
    return true;
}

}  // namespace fennic::test
