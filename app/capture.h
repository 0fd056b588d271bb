// The capture of a headless run, above the backend: presented frames as RGB pictures and numbered PNG
// files, the whole mix as a WAVE file, and the show as one video file with its sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/framePixels.h"
#include "platform/backend/headless/headlessControl.h"

// --- the show's capture (the program's --capture and --export) ---

struct CaptureRequest {
    std::string folder;      // frames and audio.wav; empty for none
    bool overwrite = false;  // the folder may hold an earlier capture, removed once the show has started
    int threads = 0;         // PNG encoding threads; 0 for as many as the machine has, at most 8
    std::string video;       // the video file; empty for none
    int videoWidth = 640;
    int videoHeight = 480;
    std::uint8_t videoBackground[3] = {0, 0, 0};  // the bars around the picture
    long long videoSteps = 0;      // the video's length in steps when known, for the music's fade
    double videoFadeSeconds = 0;   // the music fades out over the video's last seconds; 0 for no fade
};

// What a finished capture wrote.
struct CaptureSummary {
    std::uint64_t videoFrames = 0;
};

// Checks the folder and the video's settings, starts the video file beside its name and starts listening
// to the frames and the sound. False with the reason when any of it cannot be done; nothing is changed then.
bool StartShowCapture(const CaptureRequest& request, std::string* error);
// Writes what is left: the frames still queued, audio.wav and the video, renamed into place. False with
// the reason when the sound, the video or any frame could not be written.
bool FinishShowCapture(std::string* error, CaptureSummary* summary = nullptr);
// Stops listening and writes nothing more: a show that never started leaves what the folder held, and
// no video.
void AbandonShowCapture();

// --- frames ---

// FrameToRgb and CopyFrame: app/framePixels.h.
// One frame as a PNG file, whole under its name or not there. False with the system's reason.
bool WriteFramePng(const fennic::backend::headless::Frame& frame, const std::string& path,
                   std::string* reason = nullptr);

// Writes each present as FOLDER/frame-NNNNN.png, NNNNN counting from 00000 at this call, through the
// headless display's frame listener (which it takes over), encoded on `threads` threads (0: as many as
// the machine has, at most 8). False (and no capture) when the folder cannot be made.
bool StartFrameCapture(const std::string& folder, std::string* error = nullptr, int threads = 0);
// Queues a frame for the running frame capture, for a listener of its own that takes the frames too.
void CaptureFrame(const fennic::backend::headless::Frame& frame);
// Ends the frame capture once every frame is written, and gives back the listener. Returns how many
// frames could not be written; the first of them was reported on stderr.
std::uint32_t StopFrameCapture();
