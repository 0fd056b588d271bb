// A check of a JPEG's Huffman tables before stb_image reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace makeshow {

// False when a Huffman table (DHT) anywhere in the file claims more than 256 codes. stb_image 2.27
// writes such a table's code lengths past the end of its array, so those files must not reach it.
bool JpegTablesFit(const std::uint8_t* data, std::size_t size);

}  // namespace makeshow
