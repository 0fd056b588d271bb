// The program's FFmpeg and librsvg readers: the module that holds them is loaded the first time a
// picture or a music file needs one, and stays loaded until the program ends.
#include <dlfcn.h>

#include <mutex>

#include "common/modulePlaces.h"
#include "tools/makeshow/mediaReaders.h"
#include "tools/makeshow/pictureReadFfmpeg.h"
#include "tools/makeshow/pictureReadSvg.h"

namespace makeshow {

namespace {

struct Loaded {
    const MediaReaders* readers = nullptr;
    std::string failure;  // why there are none
};

const Loaded& Load()
{
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        const lumivane::tools::OpenedModule module =
            lumivane::tools::OpenModule(LUMIVANE_MEDIA_MODULE_FROM_PROGRAM, LUMIVANE_MEDIA_MODULE_BUILT);
        if (module.place.empty()) {
            loaded.failure = "its reader " LUMIVANE_MEDIA_MODULE_NAME " is not installed (looked in " + module.tried +
                             "); reinstall lumivane";
        } else if (!module.handle) {
            loaded.failure = "its reader " + module.place + " cannot be loaded (" + module.error +
                             "); install FFmpeg's and librsvg's libraries (scripts/packages.txt) or reinstall lumivane";
        } else {
            using Entry = const MediaReaders* (*)();
            const auto entry = reinterpret_cast<Entry>(dlsym(module.handle, LUMIVANE_MEDIA_READERS_ENTRY));
            loaded.readers = entry ? entry() : nullptr;
            if (!loaded.readers || loaded.readers->version != kMediaReadersVersion) {
                loaded.readers = nullptr;
                loaded.failure = "its reader " + module.place + " is not of this build; reinstall lumivane";
            }
        }
    });
    return loaded;
}

}  // namespace

void LoadMediaReaders()
{
    Load();
}

bool DecodeWithFfmpeg(const std::uint8_t* data, std::size_t size, PictureKind kind, std::int64_t maxPixels,
                      lumivane::tools::Picture& picture, std::string& reason, int shrink)
{
    const Loaded& loaded = Load();
    if (!loaded.readers) {
        reason = "it cannot be decoded: " + loaded.failure;
        return false;
    }
    return loaded.readers->decodeWithFfmpeg(data, size, kind, maxPixels, picture, reason, shrink);
}

bool RenderSvg(const std::uint8_t* data, std::size_t size, int frameWidth, int frameHeight, bool cover,
               std::int64_t maxPixels, lumivane::tools::Picture& picture, std::string& reason)
{
    const Loaded& loaded = Load();
    if (!loaded.readers) {
        reason = "it cannot be drawn: " + loaded.failure;
        return false;
    }
    return loaded.readers->renderSvg(data, size, frameWidth, frameHeight, cover, maxPixels, picture, reason);
}

bool ConvertMusic(const std::string& path, double maxSeconds, Music& music, std::string& reason)
{
    const Loaded& loaded = Load();
    if (!loaded.readers) {
        reason = "it cannot be read: " + loaded.failure;
        return false;
    }
    return loaded.readers->convertMusic(path, maxSeconds, music, reason);
}

}  // namespace makeshow
