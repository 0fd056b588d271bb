// The headless run's capture: every presented frame as a PNG file and the whole mix as a WAVE file,
// and the show as one video file with its sound.
#pragma once

#include <string>

struct CaptureRequest {
    std::string folder;      // frames and audio.wav; empty for none
    bool overwrite = false;  // the folder may hold an earlier capture, removed once the show has started
    int threads = 0;         // PNG encoding threads; 0 for as many as the machine has, at most 8
    std::string video;       // the video file; empty for none
    int videoWidth = 640;
    int videoHeight = 480;
};

// Checks the folder and the video's settings, starts the video file beside its name and starts listening
// to the frames and the sound. False with the reason when any of it cannot be done; nothing is changed then.
bool StartShowCapture(const CaptureRequest& request, std::string* error);
// Writes what is left: the frames still queued, audio.wav and the video, renamed into place. False with
// the reason when the sound, the video or any frame could not be written.
bool FinishShowCapture(std::string* error);
// Stops listening and writes nothing more: a show that never started leaves what the folder held, and
// no video.
void AbandonShowCapture();
