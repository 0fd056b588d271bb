// What a picture file says of itself before it is decoded: its kind, size and orientation, and whether
// it holds as much as it declares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace makeshow {

// How the stored picture is turned to stand upright: the EXIF orientation values 1 to 8.
enum class Orientation {
    Normal = 1, MirrorX = 2, Turn180 = 3, MirrorY = 4, Transpose = 5, TurnRight = 6, Transverse = 7, TurnLeft = 8,
};

// True for the orientations that swap width and height.
inline bool SwapsSides(Orientation o) { return static_cast<int>(o) >= 5; }

enum class PictureKind {
    Unknown, Png, Jpeg, Gif, Bmp, WebP, Tiff, Pnm, Tga, Pcx, Qoi, Psd, Jpeg2000, JpegXl, Exr, Sgi, SunRaster, Dds, Svg,
};

// "PNG", "JPEG", ...
const char* KindName(PictureKind kind);

// The kind from the file's first bytes. TGA, which has no mark of its own, is only taken when the name
// ends in ".tga"; SVG by its text or its name (".svg", ".svgz").
PictureKind IdentifyPicture(const std::uint8_t* data, std::size_t size, const std::string& name);

struct PictureHeader {
    PictureKind kind = PictureKind::Unknown;
    std::int64_t width = 0, height = 0;  // as stored; 0 x 0 when the kind's header is not read here (SVG, JPEG XL...)
    bool wide = false;                   // more than 8 bits a sample
    Orientation orientation = Orientation::Normal;
};

// Reads the header of a picture of the given kind. `whole` says that the bytes are the whole file: then
// the file is also walked to the end of its first picture, and a file that ends before it (a GIF whose
// picture data or trailer is missing, a PNG without its end chunk, a JPEG without its end marker), or
// whose data is too short for the size it declares, is refused. A picture of no pixels or of more than
// maxPixels is refused too. False with a reason (a sentence part).
bool InspectPicture(const std::uint8_t* data, std::size_t size, PictureKind kind, bool whole, std::int64_t maxPixels,
                    PictureHeader& header, std::string& reason);

// The orientation in a TIFF structure (a TIFF file, or the EXIF block of a WebP or PNG); Normal when
// it holds none.
Orientation TiffOrientation(const std::uint8_t* tiff, std::size_t size);

}  // namespace makeshow
