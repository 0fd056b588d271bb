// The demo pictures through FxPcxEncoder and the music through WaveFileSave.
#include "tools/demoshow/demoOutput.h"

#include <cstdio>

#include "image/fxPcxEncoder.h"
#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"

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
    const WAVEFORMATEX format = PcmWaveFormat(kSongChannels, kSongRate, 16);

    const UINT bytes = static_cast<UINT>(song.samples.size() * sizeof(std::int16_t));
    const int result = WaveFileSave(path.c_str(), bytes, static_cast<DWORD>(song.Frames()), &format,
                                    reinterpret_cast<const BYTE*>(song.samples.data()));
    if (result != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%X", static_cast<unsigned>(result));
        error = "cannot write '" + path + "' (WAVE writer error " + code + ")";
        return false;
    }
    return true;
}

}  // namespace demo
