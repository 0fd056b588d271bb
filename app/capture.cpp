// The show's capture: its frames and the whole mix as audio.wav, or both in one video.
#include "app/capture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/captureFolder.h"
#include "app/videoExport.h"
#include "common/folderLock.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/mmReg.h"
#include "sound/fxWave.h"

namespace {

namespace headless = fennic::backend::headless;
namespace headless_audio = fennic::backend::headless_audio;

struct Session {
    CaptureRequest request;
    std::vector<std::string> earlier;  // files of an earlier capture, removed before the first frame is kept
    bool earlierRemoved = false;
    std::string removeError;
    bool frames = false;  // the frame capture runs
    std::vector<std::int16_t> sound;  // for audio.wav, when the video takes the sound step by step
    VideoExport video;
    bool videoOpen = false;
    std::string videoError;  // the first thing that went wrong with the video
    // Held from the start to the end of the run: no second run writes the same folder or video.
    lumivane::tools::WriteLock folderLock;
    lumivane::tools::WriteLock videoLock;
};

std::unique_ptr<Session> g_session;

void RemoveEarlier(Session& session)
{
    if (session.earlierRemoved)
        return;
    session.earlierRemoved = true;
    if (!RemoveCaptureFiles(session.earlier, &session.removeError)) {
        StopFrameCapture();  // an old frame that stays must not be taken for one of this run
        session.frames = false;
    }
}

// Hands the sound mixed so far to the video, and keeps it for audio.wav too when there is a folder.
void PassSound(Session& session)
{
    std::vector<std::int16_t> mixed = headless_audio::TakeCapture();
    if (session.videoOpen && !session.video.AddSound(mixed.data(), mixed.size() / 2, &session.videoError)) {
        session.video.Abandon();
        session.videoOpen = false;
    }
    if (!session.request.folder.empty())
        session.sound.insert(session.sound.end(), mixed.begin(), mixed.end());
}

void OnFrame(void*, const headless::Frame& frame)
{
    Session& session = *g_session;
    if (!session.request.folder.empty()) {
        RemoveEarlier(session);
        if (session.frames)
            CaptureFrame(frame);
    }
    if (session.videoOpen) {
        VideoPicture picture;
        picture.pixels = frame.pixels;
        picture.pitch = frame.pitch;
        picture.packed16 = true;
        picture.masks = frame.masks;
        if (!session.video.AddPicture(picture, &session.videoError)) {
            session.video.Abandon();
            session.videoOpen = false;
        }
        PassSound(session);
    }
}

bool WriteSound(const std::string& folder, const std::vector<std::int16_t>& samples, std::string* error)
{
    const WAVEFORMATEX format = PcmWaveFormat(2, headless_audio::kRate, 16);
    const std::string path = (std::filesystem::path(folder) / "audio.wav").string();
    const UINT bytes = static_cast<UINT>(samples.size() * sizeof(std::int16_t));
    const DWORD frames = static_cast<DWORD>(samples.size() / 2);
    // An empty mix still makes a valid file: a data chunk of no samples.
    static const BYTE kNothing[4] = {};
    const BYTE* data = samples.empty() ? kNothing : reinterpret_cast<const BYTE*>(samples.data());
    if (WaveFileSave(path.c_str(), bytes, frames, &format, data) != 0) {
        *error = "cannot write \"" + path + "\": " + WaveFileFailureText();
        return false;
    }
    return true;
}

// Each failure is worth a line: all but the last are said here, the last is left for the caller.
void Fail(const std::string& message, bool* ok, std::string* error)
{
    if (!*ok)
        std::fprintf(stderr, "lumivane: %s\n", error->c_str());
    *error = message;
    *ok = false;
}

}  // namespace

bool StartShowCapture(const CaptureRequest& request, std::string* error)
{
    AbandonShowCapture();
    auto session = std::make_unique<Session>();
    session->request = request;
    if (!request.folder.empty() &&
        !PrepareCaptureFolder(request.folder, request.overwrite, &session->earlier, error, &session->folderLock))
        return false;
    if (!request.video.empty() && !session->videoLock.HoldFile(request.video, error))
        return false;
    if (!request.video.empty()) {
        VideoSettings settings;
        settings.path = request.video;
        settings.width = request.videoWidth;
        settings.height = request.videoHeight;
        settings.soundRate = static_cast<int>(headless_audio::kRate);
        std::copy(request.videoBackground, request.videoBackground + 3, settings.background);
        if (request.videoSteps > 0 && request.videoFadeSeconds > 0) {
            settings.fadeEnd = request.videoSteps * settings.soundRate / settings.framesPerSecond;
            settings.fadeFrames = std::min<std::int64_t>(
                settings.fadeEnd, static_cast<std::int64_t>(request.videoFadeSeconds * settings.soundRate + 0.5));
        }
        if (!session->video.Open(settings, error))
            return false;
        session->videoOpen = true;
    }
    if (!request.folder.empty()) {
        if (!StartFrameCapture(request.folder, error, std::min(request.threads, 64)))
            return false;
        session->frames = true;
    }
    g_session = std::move(session);
    // The frame capture's own listener gives way to this one, which hands it every frame.
    headless::SetFrameListener(OnFrame, nullptr);
    headless_audio::StartCapture();
    return true;
}

bool FinishShowCapture(std::string* error, CaptureSummary* summary)
{
    if (!g_session) {
        *error = "nothing was being captured";
        return false;
    }
    headless::SetFrameListener(nullptr, nullptr);
    Session& session = *g_session;
    bool ok = true;
    if (!session.request.folder.empty()) {
        RemoveEarlier(session);
        const std::uint32_t lost = StopFrameCapture();
        PassSound(session);
        if (!session.removeError.empty()) {
            Fail(session.removeError, &ok, error);
        } else {
            std::string why;
            if (!WriteSound(session.request.folder, session.sound, &why))
                Fail(why, &ok, error);
            if (lost > 0)
                Fail(std::to_string(lost) + (lost == 1 ? " captured frame" : " captured frames") +
                         " could not be written into \"" + session.request.folder +
                         "\"; check that the folder is writable and the disk has room",
                     &ok, error);
        }
    } else {
        PassSound(session);
    }
    headless_audio::StopCapture();
    if (!session.request.video.empty()) {
        std::string videoError = session.videoError;
        if (summary)
            summary->videoFrames = session.video.FramesAdded();
        if (session.videoOpen && !session.video.Finish(&videoError))
            session.videoOpen = false;
        if (!videoError.empty())
            Fail(videoError, &ok, error);
    }
    g_session.reset();
    return ok;
}

void AbandonShowCapture()
{
    if (!g_session)
        return;
    headless::SetFrameListener(nullptr, nullptr);
    headless_audio::StopCapture();
    StopFrameCapture();
    g_session->video.Abandon();
    g_session.reset();
}
