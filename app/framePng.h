// Captured frames as PNG files: quick to write, the same bytes for the same pixels on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height x 3 bytes (red, green, blue) as a PNG file's bytes: zlib at a low level and one
// fixed filter on every row, so equal pixels give equal bytes. False with the reason when it cannot.
bool EncodeRgbPng(const std::uint8_t* rgb, int width, int height, std::vector<std::uint8_t>* png,
                  std::string* error);
