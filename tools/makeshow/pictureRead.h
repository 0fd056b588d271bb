// Reading the pictures people have (PNG, JPEG, WebP, TIFF, GIF, BMP, SVG, PNM, TGA, PCX and more) into
// memory, as stored, with the orientation that turns them upright.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"
#include "common/pictureFit.h"
#include "tools/makeshow/pictureReadHeader.h"

namespace makeshow {

// The largest picture read, in pixels; beyond it the memory of several at once would run out.
constexpr std::int64_t kMaxPicturePixels = 100'000'000;

struct ReadPicture {
    lumivane::tools::Picture picture;  // as stored in the file
    Orientation orientation = Orientation::Normal;
    const char* kind = "";               // "PNG", "JPEG", ...
};

struct ReadOptions {
    std::int64_t maxPixels = kMaxPicturePixels;  // larger pictures are refused before they are decoded
    // Where the picture is going (0 x 0: nowhere in particular): an SVG is drawn at that size.
    int frameWidth = 0, frameHeight = 0;
    lumivane::tools::FitMode mode = lumivane::tools::FitMode::Fit;
};

// Reads a whole file. False with a reason (a sentence part such as "not a picture (...)") when it
// cannot be read; nothing else is reported.
bool ReadPictureFile(const std::string& path, ReadPicture& read, std::string& reason, const ReadOptions& options = {});

// The same from the file's bytes. TGA, which has no mark of its own at the start, is only tried when
// the name ends in ".tga".
bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, const ReadOptions& options);
bool ReadPictureBytes(const std::uint8_t* data, std::size_t size, const std::string& name, ReadPicture& read,
                      std::string& reason, std::int64_t maxPixels = kMaxPicturePixels);

// What a picture file declares, from its first bytes only (cheap, for planning memory before decoding):
// its kind and size (0 x 0 when the kind does not say it in its header, as SVG and JPEG XL). False with
// a reason when the file cannot be a picture read here or is larger than maxPixels.
bool ReadPictureHeader(const std::string& path, PictureHeader& header, std::string& reason,
                       std::int64_t maxPixels = kMaxPicturePixels);

// About the most memory that reading and converting a picture of this header takes at once, in bytes,
// for a file of fileBytes read with these options: the file, the decoder's frame (a JPEG's at the scale
// it is decoded at) and our copy of it (pictures of unknown size are taken to be of the largest size read).
std::uint64_t ReadMemoryEstimate(const PictureHeader& header, std::uint64_t fileBytes,
                                 const ReadOptions& options = {});

// True when the name ends in an extension of a picture kind read here (for choosing files in a folder).
bool HasPictureExtension(const std::string& name);

}  // namespace makeshow
