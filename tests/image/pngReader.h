// Reads a PNG file as 8-bit RGB for comparing decoded pictures with what other programs decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fennic::test {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows without gaps, 3 bytes a pixel
    const std::uint8_t* At(int x, int y) const { return &rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
};

// False when the file cannot be read as a PNG.
bool ReadPng(const std::string& path, RgbImage& image);

}  // namespace fennic::test
