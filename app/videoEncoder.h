// The encoding half of the video export, built as a module of its own (lumivane-video.so) that links
// FFmpeg's libraries: the show loads it only when it exports, so a show that does not starts without them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/videoExport.h"

// Writes one video file by its name, as FFmpeg does; the caller owns the name and the rename.
class VideoEncoder {
public:
    virtual ~VideoEncoder() = default;
    // Makes the encoders and starts the file at path. False with the reason.
    virtual bool Open(const VideoSettings& settings, const std::string& path, std::string* error) = 0;
    // The next frame, of the settings' source size; AddFrame and RepeatFrame come from one thread.
    virtual bool AddFrame(const VideoPicture& picture, std::string* error) = 0;
    // The next frame the same as the one before: its conversion is not made again.
    virtual bool RepeatFrame(std::string* error) = 0;
    // May come from another thread than the frames: the encoder guards the file they share.
    virtual bool AddSound(const std::int16_t* samples, std::size_t frames, std::string* error) = 0;
    // Drains the encoders and closes the file. False with the reason.
    virtual bool Finish(std::string* error) = 0;
};

// The module's one entry, looked up by this name: a new encoder, deleted by the caller.
#define LUMIVANE_VIDEO_ENCODER_ENTRY "LumivaneNewVideoEncoder"
extern "C" VideoEncoder* LumivaneNewVideoEncoder();
