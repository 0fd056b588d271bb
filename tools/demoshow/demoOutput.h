// Writes the demo pictures and music through the library's own PCX and WAVE writers.
#pragma once

#include <string>

#include "tools/demoshow/demoPictures.h"
#include "tools/demoshow/demoSong.h"

namespace demo {

// Each returns false with a message naming the file when it cannot be written.
bool WritePicture(const std::string& path, const DemoPicture& picture, std::string& error);
bool WriteSong(const std::string& path, const Song& song, std::string& error);

}  // namespace demo
