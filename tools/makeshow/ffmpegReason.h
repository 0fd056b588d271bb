// Reasons from FFmpeg: its own log lines are kept per thread instead of printed, so that a refusal can
// name what the decoder or demuxer found.
#pragma once

#include <string>

namespace makeshow {

// Keeps FFmpeg's log lines from the terminal and remembers the last error of each thread. Safe to call
// more than once, from any thread.
void CaptureFfmpegLog();

// Forgets the calling thread's last FFmpeg error (before a new piece of work).
void ClearFfmpegReason();

// The calling thread's last FFmpeg error line, else the text of the error code (an AVERROR value).
std::string FfmpegReason(int error);

}  // namespace makeshow
