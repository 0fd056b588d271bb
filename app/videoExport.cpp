// Video export: the file beside its target and the rename, around the encoder module, which is loaded
// here the first time a video is made; the frames and the sound are encoded on a thread each, so that
// the show steps on while they are.
#include "app/videoExport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/videoContainers.h"
#include "app/videoEncoder.h"
#include "common/modulePlaces.h"
#include "platform/afx/afxFileReplace.h"

namespace {

using NewEncoder = VideoEncoder* (*)();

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
    const lumivane::tools::OpenedModule module =
        lumivane::tools::OpenModule(LUMIVANE_VIDEO_MODULE_FROM_PROGRAM, LUMIVANE_VIDEO_MODULE_BUILT);
    if (module.place.empty()) {
        failure = "cannot export: the video encoder " LUMIVANE_VIDEO_MODULE_NAME " is not installed (looked in " +
                  module.tried + "); reinstall lumivane";
    } else if (!module.handle) {
        failure = "cannot load the video encoder " + module.place + ": " + module.error +
                  "; install FFmpeg's libraries (scripts/packages.txt) or reinstall lumivane";
    } else {
        entry = reinterpret_cast<NewEncoder>(dlsym(module.handle, LUMIVANE_VIDEO_ENCODER_ENTRY));
        if (!entry)
            failure = "the video encoder " + module.place + " is not lumivane's; reinstall lumivane";
    }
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

namespace {

// Frames that may wait for the encoder before the show waits for it: enough to ride over the encoder's
// slow frames (a new key frame, a wipe), few enough to keep the memory small.
constexpr std::size_t kFramesQueued = 8;

// A frame to encode: its copy, or a repeat of the one before.
struct FrameJob {
    std::vector<std::uint8_t> pixels;
    VideoPicture picture;  // its pixels point into `pixels`
    bool repeat = false;
};

}  // namespace

struct VideoExport::State {
    VideoSettings settings;
    CFileReplacement file;  // the encoder writes it by its name
    std::unique_ptr<VideoEncoder> encoder;
    std::uint64_t framesAdded = 0;
    std::uint64_t framesRepeated = 0;
    std::int64_t soundFrames = 0;  // handed in so far, for the fade

    std::mutex lock;
    std::condition_variable changed;
    std::deque<FrameJob> frames;
    std::deque<std::vector<std::int16_t>> sound;
    std::string failure;  // the first thing that went wrong on either thread
    bool closing = false;
    std::thread frameThread;
    std::thread soundThread;
    // The last 16-bit frame handed in, to find the frames the show held.
    std::vector<std::uint8_t> last;
    fennic::backend::PixelMasks lastMasks{};

    bool Failed(std::string* error)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (failure.empty())
            return false;
        *error = failure;
        return true;
    }

    void Fail(const std::string& why)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (failure.empty())
            failure = why;
        changed.notify_all();
    }

    void EncodeFrames()
    {
        for (;;) {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return !frames.empty() || closing || !failure.empty(); });
            if (frames.empty() || !failure.empty())
                return;
            FrameJob& job = frames.front();
            guard.unlock();
            std::string why;
            const bool ok = job.repeat ? encoder->RepeatFrame(&why) : encoder->AddFrame(job.picture, &why);
            guard.lock();
            frames.pop_front();
            changed.notify_all();
            if (!ok) {
                if (failure.empty())
                    failure = why;
                return;
            }
        }
    }

    void EncodeSound()
    {
        for (;;) {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return !sound.empty() || closing || !failure.empty(); });
            if (sound.empty() || !failure.empty())
                return;
            std::vector<std::int16_t> samples = std::move(sound.front());
            sound.pop_front();
            guard.unlock();
            std::string why;
            if (!encoder->AddSound(samples.data(), samples.size() / 2, &why)) {
                Fail(why);
                return;
            }
        }
    }

    // Queues a frame, waiting while the encoder is many frames behind.
    bool Queue(FrameJob job, std::string* error)
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return frames.size() < kFramesQueued || !failure.empty(); });
        if (!failure.empty()) {
            *error = failure;
            return false;
        }
        const bool repeat = job.repeat;
        frames.push_back(std::move(job));
        if (!repeat)
            frames.back().picture.pixels = frames.back().pixels.data();
        ++framesAdded;
        framesRepeated += repeat ? 1 : 0;
        changed.notify_all();
        return true;
    }

    // Lets the threads finish what is queued and waits for them.
    void Stop(bool drop)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = true;
            if (drop && failure.empty())
                failure = "abandoned";
            changed.notify_all();
        }
        if (frameThread.joinable())
            frameThread.join();
        if (soundThread.joinable())
            soundThread.join();
    }
};

VideoExport::VideoExport() = default;

VideoExport::~VideoExport() { Abandon(); }

std::uint64_t VideoExport::FramesAdded() const { return m_state ? m_state->framesAdded : 0; }

std::uint64_t VideoExport::FramesRepeated() const { return m_state ? m_state->framesRepeated : 0; }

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
    State* s = state.get();
    s->frameThread = std::thread([s] { s->EncodeFrames(); });
    s->soundThread = std::thread([s] { s->EncodeSound(); });
    m_state = std::move(state);
    return true;
}

bool VideoExport::AddFrame(const std::uint8_t* rgb, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    const VideoSettings& settings = m_state->settings;
    FrameJob job;
    job.pixels.assign(rgb, rgb + static_cast<std::size_t>(settings.sourceWidth) * 3 * settings.sourceHeight);
    job.picture.pitch = settings.sourceWidth * 3;
    m_state->last.clear();
    return m_state->Queue(std::move(job), error);
}

bool VideoExport::AddPicture(const VideoPicture& picture, std::string* error)
{
    if (!picture.packed16)
        return AddFrame(picture.pixels, error);
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    const std::size_t row = static_cast<std::size_t>(s.settings.sourceWidth) * 2;
    const int height = s.settings.sourceHeight;
    // A held frame is found by its bytes: the show presents the same page again.
    bool same = s.last.size() == row * height && std::memcmp(&s.lastMasks, &picture.masks, sizeof picture.masks) == 0;
    for (int y = 0; same && y < height; ++y)
        same = std::memcmp(s.last.data() + row * y, picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch,
                           row) == 0;
    FrameJob job;
    if (same) {
        job.repeat = true;
        return s.Queue(std::move(job), error);
    }
    job.pixels.resize(row * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(job.pixels.data() + row * y, picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.pitch, row);
    job.picture = picture;
    job.picture.pitch = static_cast<int>(row);
    s.last = job.pixels;
    s.lastMasks = picture.masks;
    return s.Queue(std::move(job), error);
}

bool VideoExport::AddSound(const std::int16_t* samples, std::size_t frames, std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    if (s.Failed(error))
        return false;
    std::vector<std::int16_t> copy(samples, samples + 2 * frames);
    // The fade: full level until fadeFrames before the end, then down in a straight line to silence.
    const VideoSettings& settings = s.settings;
    if (settings.fadeFrames > 0) {
        const std::int64_t from = settings.fadeEnd - settings.fadeFrames;
        for (std::size_t i = 0; i < frames; ++i) {
            const std::int64_t at = s.soundFrames + static_cast<std::int64_t>(i);
            if (at < from)
                continue;
            const double gain =
                at >= settings.fadeEnd ? 0.0 : static_cast<double>(settings.fadeEnd - at) / settings.fadeFrames;
            copy[2 * i] = static_cast<std::int16_t>(copy[2 * i] * gain);
            copy[2 * i + 1] = static_cast<std::int16_t>(copy[2 * i + 1] * gain);
        }
    }
    s.soundFrames += static_cast<std::int64_t>(frames);
    if (copy.empty())
        return true;
    std::lock_guard<std::mutex> guard(s.lock);
    s.sound.push_back(std::move(copy));
    s.changed.notify_all();
    return true;
}

bool VideoExport::Finish(std::string* error)
{
    if (!m_state) {
        *error = "no video is open";
        return false;
    }
    State& s = *m_state;
    s.Stop(false);
    bool ok = !s.Failed(error) && s.encoder->Finish(error);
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
    // The threads stop, the encoder lets go of the file, and the replacement then removes it beside the name.
    if (m_state) {
        m_state->Stop(true);
        m_state->encoder.reset();
    }
    m_state.reset();
}
