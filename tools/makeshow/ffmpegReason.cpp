// FFmpeg's log lines caught per thread, for the reasons the show maker gives.
#include "tools/makeshow/ffmpegReason.h"

#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace makeshow {

namespace {

thread_local std::string t_lastError;

void KeepLine(void* object, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[512];
    int prefix = 0;
    // Without the "[png @ 0x...]" prefix: the pointer means nothing to a user.
    av_log_format_line2(nullptr, level, format, arguments, line, sizeof line, &prefix);
    (void)object;
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    if (!text.empty())
        t_lastError = text;
}

}  // namespace

void CaptureFfmpegLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(KeepLine); });
}

void ClearFfmpegReason() { t_lastError.clear(); }

std::string FfmpegReason(int error)
{
    if (!t_lastError.empty())
        return t_lastError;
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

}  // namespace makeshow
