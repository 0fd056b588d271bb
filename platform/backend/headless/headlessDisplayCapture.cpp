// Captured frames: handed to a listener and written as PNG files, each channel widened by shifting.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/backend/headless/headlessDisplayState.h"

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

namespace fennic::backend {

namespace headless {

std::vector<std::uint8_t> FrameToRgb(const Frame& frame)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame.width) * frame.height * 3);
    const PixelChannels channels = ChannelsOf(frame.masks);
    std::uint8_t* out = rgb.data();
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t rgbValue = WidenPixel(row[2 * x] | (row[2 * x + 1] << 8), channels);
            *out++ = static_cast<std::uint8_t>(rgbValue >> 16);
            *out++ = static_cast<std::uint8_t>(rgbValue >> 8);
            *out++ = static_cast<std::uint8_t>(rgbValue);
        }
    }
    return rgb;
}

bool WriteFramePng(const Frame& frame, const std::string& path)
{
    const std::vector<std::uint8_t> rgb = FrameToRgb(frame);
    return stbi_write_png(path.c_str(), frame.width, frame.height, 3, rgb.data(), frame.width * 3) != 0;
}

void SetFrameListener(FrameListener listener, void* context)
{
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.listener = listener;
    state.listenerContext = listener ? context : nullptr;
}

bool SetCaptureFolder(const std::string& folder, std::string* error)
{
    if (!folder.empty()) {
        std::error_code code;
        std::filesystem::create_directories(folder, code);
        if (!std::filesystem::is_directory(folder)) {
            if (error)
                *error = "cannot make the capture folder " + folder + (code ? ": " + code.message() : "");
            return false;
        }
    }
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.captureFolder = folder;
    state.captureNumber = 0;
    state.captureFailures = 0;
    return true;
}

std::uint32_t CaptureFailures()
{
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.captureFailures;
}

std::uint32_t PresentedFrames()
{
    headless_detail::DisplayState& state = headless_detail::State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.presents;
}

}  // namespace headless

namespace headless_detail {

void DeliverFrame(const PixelBuffer& shown)
{
    headless::FrameListener listener;
    void* context;
    std::string path;
    headless::Frame frame{shown.pixels, shown.width, shown.height, shown.pitch, {}, 0};
    {
        DisplayState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        frame.masks = MasksOf(state.layout);
        frame.index = state.presents++;
        listener = state.listener;
        context = state.listenerContext;
        if (!state.captureFolder.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame-%05u.png", static_cast<unsigned>(state.captureNumber++));
            path = (std::filesystem::path(state.captureFolder) / name).string();
        }
    }
    if (!path.empty() && !headless::WriteFramePng(frame, path)) {
        // One line is enough: a full disk would otherwise print one for every frame that follows.
        bool first;
        {
            DisplayState& state = State();
            std::lock_guard<std::mutex> guard(state.lock);
            first = state.captureFailures++ == 0;
        }
        if (first)
            std::fprintf(stderr, "fennic: cannot write the captured frame %s\n", path.c_str());
    }
    if (listener)
        listener(context, frame);
}

}  // namespace headless_detail
}  // namespace fennic::backend
