// The show as one video file with its sound, encoded through FFmpeg's libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
};

// Checks the extension and the size before anything is made. False with the reason.
bool CheckVideoSettings(const VideoSettings& settings, std::string* error);

// Writes beside the target and renames into place on Finish; a video that is not finished leaves
// nothing under its name.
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
    // frames sound frames (two samples each), following what came before.
    bool AddSound(const std::int16_t* samples, std::size_t frames, std::string* error);
    // Drains the encoders, closes the file and renames it into place. False with the reason (and no file).
    bool Finish(std::string* error);
    // Removes what was written; nothing is left under the name.
    void Abandon();

    std::uint64_t FramesAdded() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
