// The show as one video file with its sound, encoded through FFmpeg's libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend/pixelLayout.h"

// What a video file holds, picked by its extension: .mp4 (H.264 + AAC), .mkv (H.264 + FLAC) or
// .webm (VP9 + Opus).
struct VideoSettings {
    std::string path;
    int sourceWidth = 640;   // the frames handed in, as red, green, blue bytes
    int sourceHeight = 480;
    int width = 640;         // the picture in the file; whole multiples of the source stay sharp
    int height = 480;
    int framesPerSecond = 20;
    int soundRate = 44100;   // the sound handed in: 16-bit stereo, left and right interleaved
    std::uint8_t background[3] = {0, 0, 0};  // the bars beside or above the picture, red, green, blue
    // The sound fades out linearly over these sound frames before fadeEnd and is silent after it; no
    // fade when fadeFrames is 0.
    std::int64_t fadeEnd = 0;
    std::int64_t fadeFrames = 0;
    // The cores the encoders share out; 0: the machine's. The video is the same bytes for any number.
    int threads = 0;
};

// A frame handed in: red, green, blue bytes in rows of sourceWidth x 3, or the display's 16-bit pixels
// (little-endian) in rows `pitch` bytes apart with the layout's masks.
struct VideoPicture {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    bool packed16 = false;
    fennic::backend::PixelMasks masks{};
};

// Checks the extension and the size before anything is made. False with the reason.
bool CheckVideoSettings(const VideoSettings& settings, std::string* error);

// Writes beside the target and renames into place on Finish; a video that is not finished leaves
// nothing under its name. Frames and sound are encoded on threads of their own: what is handed in is
// copied, and a failure shows in a later call or in Finish.
class VideoExport {
public:
    VideoExport();
    ~VideoExport();  // abandons a video that was not finished
    VideoExport(const VideoExport&) = delete;
    VideoExport& operator=(const VideoExport&) = delete;

    // Makes the encoders and starts the file. False with the reason.
    bool Open(const VideoSettings& settings, std::string* error);
    // One frame of sourceWidth x sourceHeight x 3 bytes; frames follow each other at the frame rate.
    bool AddFrame(const std::uint8_t* rgb, std::string* error);
    // One frame as the display showed it; a frame equal to the one before reuses its conversion.
    bool AddPicture(const VideoPicture& picture, std::string* error);
    // frames sound frames (two samples each), following what came before.
    bool AddSound(const std::int16_t* samples, std::size_t frames, std::string* error);
    // Drains the encoders, closes the file and renames it into place. False with the reason (and no file).
    bool Finish(std::string* error);
    // Removes what was written; nothing is left under the name.
    void Abandon();

    std::uint64_t FramesAdded() const;
    std::uint64_t FramesRepeated() const;  // of those, the ones equal to the frame before

private:
    struct State;
    std::unique_ptr<State> m_state;
};
