// Presented frames widened to RGB and written as numbered PNG files.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "app/capture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace headless = fennic::backend::headless;

namespace {

struct FrameCapture {
    std::mutex lock;
    bool listening = false;
    std::string folder;
    std::uint32_t number = 0;
    std::uint32_t failures = 0;  // frames of this capture that could not be written
};

FrameCapture& Capture()
{
    static FrameCapture capture;
    return capture;
}

void WriteFrame(void* context, const headless::Frame& frame)
{
    FrameCapture& capture = *static_cast<FrameCapture*>(context);
    std::string path;
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        if (capture.folder.empty())
            return;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05u.png", static_cast<unsigned>(capture.number++));
        path = (std::filesystem::path(capture.folder) / name).string();
    }
    if (WriteFramePng(frame, path))
        return;
    // One line is enough: a full disk would otherwise print one for every frame that follows.
    bool first;
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        first = capture.failures++ == 0;
    }
    if (first)
        std::fprintf(stderr, "fennic: cannot write the captured frame %s\n", path.c_str());
}

}  // namespace

std::vector<std::uint8_t> FrameToRgb(const headless::Frame& frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    const fennic::backend::PixelChannels channels = fennic::backend::ChannelsOf(frame.masks);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t widened = fennic::backend::WidenPixel(row[2 * x] | (row[2 * x + 1] << 8), channels);
            *out++ = static_cast<std::uint8_t>(widened >> 16);
            *out++ = static_cast<std::uint8_t>(widened >> 8);
            *out++ = static_cast<std::uint8_t>(widened);
        }
    }
    return rgb;
}

bool WriteFramePng(const headless::Frame& frame, const std::string& path)
{
    const std::vector<std::uint8_t> rgb = FrameToRgb(frame);
    return stbi_write_png(path.c_str(), frame.width, frame.height, 3, rgb.data(), frame.width * 3) != 0;
}

bool StartFrameCapture(const std::string& folder, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        if (error)
            *error = "cannot make the capture folder " + folder + (code ? ": " + code.message() : "");
        return false;
    }
    FrameCapture& capture = Capture();
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        capture.folder = folder;
        capture.number = 0;
        capture.failures = 0;
        capture.listening = true;
    }
    headless::SetFrameListener(WriteFrame, &capture);
    return true;
}

std::uint32_t StopFrameCapture()
{
    FrameCapture& capture = Capture();
    bool listening;
    std::uint32_t failures;
    {
        std::lock_guard<std::mutex> guard(capture.lock);
        listening = capture.listening;
        failures = capture.failures;
        capture.failures = 0;
        capture.listening = false;
        capture.folder.clear();
    }
    if (listening)
        headless::SetFrameListener(nullptr, nullptr);
    return failures;
}
