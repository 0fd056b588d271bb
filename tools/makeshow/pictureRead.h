// Reading the pictures people have (PNG, JPEG, BMP, GIF, TGA, PNM, PCX) into memory, upright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"

namespace makeshow {

// The largest picture read, in pixels; beyond it the memory of several at once would run out.
constexpr std::int64_t kMaxPicturePixels = 100'000'000;

// How the stored picture is turned to stand upright: the EXIF orientation values 1 to 8.
enum class Orientation {
    Normal = 1, MirrorX = 2, Turn180 = 3, MirrorY = 4, Transpose = 5, TurnRight = 6, Transverse = 7, TurnLeft = 8,
};

// True for the orientations that swap width and height.
inline bool SwapsSides(Orientation o) { return static_cast<int>(o) >= 5; }

struct ReadPicture {
    lumivane::tools::Picture picture;  // as stored in the file
    Orientation orientation = Orientation::Normal;
    const char* kind = "";               // "PNG", "JPEG", ...
};

// Reads a whole file. False with a reason (a sentence part such as "not a picture (...)") when it
// cannot be read; nothing else is reported.
bool ReadPictureFile(const std::string& path, ReadPicture& read, std::string& reason);

// The same from the file's bytes. TGA, which has no mark of its own at the start, is only tried when
// the name ends in ".tga". Pictures of more than maxPixels are refused before they are decoded.
bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, std::int64_t maxPixels = kMaxPicturePixels);

// True when the name ends in an extension of a picture kind read here (for choosing files in a folder).
bool HasPictureExtension(const std::string& name);

}  // namespace makeshow
