// SHA-256 of a block of bytes, as hexadecimal text: how the page hands its frames and mix to a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string Sha256Hex(const std::uint8_t* bytes, std::size_t length);
