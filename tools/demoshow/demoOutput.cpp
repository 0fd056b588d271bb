// The demo pictures through FxPcxEncoder and the music through the shared WAVE writer.
#include "tools/demoshow/demoOutput.h"

#include "image/fxPcxEncoder.h"
#include "common/waveOut.h"

namespace demo {

bool WritePicture(const std::string& path, const DemoPicture& picture, std::string& error)
{
    FxPcxEncoder encoder;
    BOOL written = FALSE;
    if (picture.paletted) {
        FxPcxPaletteEntry palette[256];
        for (int i = 0; i < 256; ++i) {
            palette[i].red = picture.indexed.palette[static_cast<std::size_t>(i)][0];
            palette[i].green = picture.indexed.palette[static_cast<std::size_t>(i)][1];
            palette[i].blue = picture.indexed.palette[static_cast<std::size_t>(i)][2];
        }
        written = encoder.EncodeIndexed(path.c_str(), picture.indexed.index.data(), picture.indexed.width,
                                        picture.indexed.height, palette);
    } else {
        written = encoder.EncodeRGB24(path.c_str(), picture.rgb.rgb.data(), picture.rgb.width, picture.rgb.height);
    }
    if (!written) {
        error = "cannot write '" + path + "': " + encoder.GetError();
        return false;
    }
    return true;
}

bool WriteSong(const std::string& path, const Song& song, std::string& error)
{
    return lumivane::tools::WriteWave16(path, song.samples, kSongChannels, kSongRate, error);
}

}  // namespace demo
