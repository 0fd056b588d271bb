// The readers that need FFmpeg or librsvg, as the table their module hands the program: the program
// loads them only when a picture or a music file needs one, so that a run of JPEGs alone does not
// wait for some 130 libraries to be loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/picture.h"
#include "tools/makeshow/musicConvert.h"
#include "tools/makeshow/pictureReadHeader.h"

namespace makeshow {

// Raised whenever a reader's signature changes, so that a module of another build is refused.
constexpr int kMediaReadersVersion = 1;

struct MediaReaders {
    int version;
    bool (*decodeWithFfmpeg)(const std::uint8_t* data, std::size_t size, PictureKind kind, std::int64_t maxPixels,
                             lumivane::tools::Picture& picture, std::string& reason, int shrink);
    bool (*renderSvg)(const std::uint8_t* data, std::size_t size, int frameWidth, int frameHeight, bool cover,
                      std::int64_t maxPixels, lumivane::tools::Picture& picture, std::string& reason);
    bool (*convertMusic)(const std::string& path, double maxSeconds, Music& music, std::string& reason);
};

// The program's side: loads the module now, not when a file first needs it (nothing when it is loaded).
void LoadMediaReaders();

}  // namespace makeshow

// The module's one entry.
#define LUMIVANE_MEDIA_READERS_ENTRY "lumivane_make_show_media_readers"
extern "C" const makeshow::MediaReaders* lumivane_make_show_media_readers();
