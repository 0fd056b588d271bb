// The export's encoders as FFmpeg opens them, with the export's settings, and how many of them run at
// once: a stream whose encoder uses few cores at the video's size is encoded in segments by a pool of
// encoders, each with a share of the cores.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "app/videoContainers.h"
#include "app/videoExport.h"

inline const AVChannelLayout kStereo = AV_CHANNEL_LAYOUT_STEREO;

// FFmpeg's words for an error code.
std::string AvError(int code);

// A key frame every five seconds; a segment is as long, so that a key frame begins each.
int KeyFrameInterval(const VideoSettings& settings);

struct Threads {
    int videoWorkers = 0;  // 0: one encoder for the whole stream
    int soundWorkers = 0;
    int perEncoder = 1;    // the video encoder's own threads; 0: as many as it chooses
};

Threads ThreadsFor(const VideoContainer& container, const VideoSettings& settings);

// Whether two encoders begin their streams with the same headers, so that their segments make one.
bool SameHeaders(const AVCodecContext* a, const AVCodecContext* b);

// The video encoder with the export's settings, opened; null with the reason.
AVCodecContext* OpenVideoCodec(const VideoSettings& settings, const VideoContainer& container, bool globalHeader,
                               int threads, std::string* error);
// The sound encoder with the export's settings, opened; null with the reason.
AVCodecContext* OpenSoundCodec(const VideoSettings& settings, const VideoContainer& container, bool globalHeader,
                               std::string* error);
