// Video export: the file beside its target and the rename, around the encoder module, which is loaded
// here the first time a video is made.
#include "app/videoExport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/videoContainers.h"
#include "app/videoEncoder.h"
#include "platform/afx/afxFileReplace.h"

namespace {

namespace fs = std::filesystem;

using NewEncoder = VideoEncoder* (*)();

// Where the module may be: installed beside the program's library folder, or in the build tree.
std::vector<fs::path> ModulePlaces()
{
    std::vector<fs::path> places;
    std::error_code code;
    const fs::path program = fs::read_symlink("/proc/self/exe", code);
    if (!code)
        places.push_back(program.parent_path() / LUMIVANE_VIDEO_MODULE_FROM_PROGRAM);
    places.push_back(LUMIVANE_VIDEO_MODULE_BUILT);
    return places;
}

// Loads the module once; the encoders it makes live until the program ends, so it stays loaded.
NewEncoder LoadModule(std::string* error)
{
    static NewEncoder entry = nullptr;
    static std::string failure;
    if (entry || !failure.empty()) {
        if (!entry)
            *error = failure;
        return entry;
    }
    std::string tried;
    for (const fs::path& place : ModulePlaces()) {
        std::error_code code;
        if (!fs::exists(place, code)) {
            tried += (tried.empty() ? "" : ", ") + place.string();
            continue;
        }
        void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failure = std::string("cannot load the video encoder ") + place.string() + ": " + dlerror() +
                      "; install FFmpeg's libraries (scripts/packages.txt) or reinstall lumivane";
            break;
        }
        entry = reinterpret_cast<NewEncoder>(dlsym(module, LUMIVANE_VIDEO_ENCODER_ENTRY));
        if (!entry)
            failure = "the video encoder " + place.string() + " is not lumivane's; reinstall lumivane";
        break;
    }
    if (!entry && failure.empty())
        failure = "cannot export: the video encoder " LUMIVANE_VIDEO_MODULE_NAME " is not installed (looked in " +
                  tried + "); reinstall lumivane";
    if (!entry)
        *error = failure;
    return entry;
}

}  // namespace

bool CheckVideoSettings(const VideoSettings& settings, std::string* error)
{
    if (!VideoContainerOf(settings.path)) {
        *error = "cannot export to \"" + settings.path +
                 "\": the name must end in .mp4 (H.264 + AAC), .mkv (H.264 + FLAC) or .webm (VP9 + Opus)";
        return false;
    }
    // The encoders keep colour at half resolution, in pairs of pixels both ways.
    if (settings.width < 16 || settings.height < 16 || settings.width > kLargestVideoSide ||
        settings.height > kLargestVideoSide || settings.width % 2 || settings.height % 2) {
        *error = "the video size must be even numbers from 16 to " + std::to_string(kLargestVideoSide) + ", not " +
                 std::to_string(settings.width) + "x" + std::to_string(settings.height);
        return false;
    }
    return true;
}

struct VideoExport::State {
    VideoSettings settings;
    CFileReplacement file;  // the encoder writes it by its name
    std::unique_ptr<VideoEncoder> encoder;
    std::uint64_t framesAdded = 0;
};

VideoExport::VideoExport() = default;

VideoExport::~VideoExport() { Abandon(); }

std::uint64_t VideoExport::FramesAdded() const { return m_state ? m_state->framesAdded : 0; }

bool VideoExport::Open(const VideoSettings& settings, std::string* error)
{
    Abandon();
    if (!CheckVideoSettings(settings, error))
        return false;
    const NewEncoder newEncoder = LoadModule(error);
    if (!newEncoder)
        return false;
    auto state = std::make_unique<State>();
    state->settings = settings;
    state->encoder.reset(newEncoder());
    if (!state->file.Begin(settings.path.c_str())) {
        *error = "cannot write \"" + settings.path + "\": " + std::strerror(state->file.GetErrorNumber());
        return false;
    }
    if (!state->encoder->Open(settings, state->file.GetTemporaryName(), error))
        return false;  // the replacement removes the file beside the name
    m_state = std::move(state);
    return true;
}

bool VideoExport::AddFrame(const std::uint8_t* rgb, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    if (!m_state->encoder->AddFrame(rgb, error))
        return false;
    ++m_state->framesAdded;
    return true;
}

bool VideoExport::AddSound(const std::int16_t* samples, std::size_t frames, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    return m_state->encoder->AddSound(samples, frames, error);
}

bool VideoExport::Finish(std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    bool ok = s.encoder->Finish(error);
    // The file's own handle has written nothing; closing it and renaming puts the encoder's bytes in place.
    if (ok && !s.file.Commit()) {
        *error = "cannot write \"" + s.settings.path + "\": " + std::strerror(s.file.GetErrorNumber());
        ok = false;
    }
    if (!ok) {
        Abandon();
        return false;
    }
    m_state.reset();
    return true;
}

void VideoExport::Abandon()
{
    // The encoder lets go of the file first; the replacement then removes it beside the name.
    if (m_state)
        m_state->encoder.reset();
    m_state.reset();
}
