// Guards against faults of stb_image 2.27 (Debian's libstb-dev) on damaged files, applied before it reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace makeshow {

// False when a Huffman table (DHT) anywhere in the file claims more than 256 codes. stb_image 2.27
// writes such a table's code lengths past the end of its array, so those files must not reach it.
bool JpegTablesFit(const std::uint8_t* data, std::size_t size);

// A PNG whose first data chunk (IDAT) is empty makes stb_image copy zero bytes to a null pointer. Empty
// IDAT chunks hold nothing, so they are left out: the bytes to read are then a copy without them in
// `stripped`, otherwise the file itself. Returns the bytes to read and sets `size` to their count.
const std::uint8_t* WithoutEmptyPngData(const std::uint8_t* data, std::size_t& size, std::vector<std::uint8_t>& stripped);

}  // namespace makeshow
