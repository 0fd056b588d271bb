// The containers a video export can write, picked by the file's extension, and their encoders.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

struct VideoContainer {
    const char* extension;
    const char* muxer;
    const char* videoEncoder;
    const char* videoName;
    const char* soundEncoder;
    const char* soundName;
};

inline constexpr VideoContainer kVideoContainers[] = {
    {".mp4", "mp4", "libx264", "H.264", "aac", "AAC"},
    {".mkv", "matroska", "libx264", "H.264", "flac", "FLAC"},
    {".webm", "webm", "libvpx-vp9", "VP9", "libopus", "Opus"},
};

// The largest side of a video, in pixels.
inline constexpr int kLargestVideoSide = 7680;

// The container named by the path's extension (in any letter case), or null.
inline const VideoContainer* VideoContainerOf(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const VideoContainer& container : kVideoContainers) {
        const std::string extension = container.extension;
        if (lower.size() > extension.size() &&
            lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0)
            return &container;
    }
    return nullptr;
}
