// Presented frames widened to RGB and written as numbered PNG files.
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "app/capture.h"
#include "app/frameFiles.h"
#include "app/framePng.h"

namespace headless = fennic::backend::headless;

namespace {

struct FrameCapture {
    std::mutex lock;  // guards files; the frame files guard their own queue
    std::unique_ptr<FrameFiles> files;
};

FrameCapture& Capture()
{
    static FrameCapture capture;
    return capture;
}

void Hear(void*, const headless::Frame& frame) { CaptureFrame(frame); }

}  // namespace

bool WriteFramePng(const headless::Frame& frame, const std::string& path, std::string* reason)
{
    const std::vector<std::uint8_t> rgb = FrameToRgb(frame);
    std::vector<std::uint8_t> png;
    std::string why;
    const bool ok = EncodeRgbPng(rgb.data(), frame.width, frame.height, &png, &why) &&
                    WriteFrameFile(path, png, &why);
    if (!ok && reason)
        *reason = why;
    return ok;
}

bool StartFrameCapture(const std::string& folder, std::string* error, int threads)
{
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (folder.empty() || !std::filesystem::is_directory(folder)) {
        if (error)
            *error = "cannot make the capture folder " + folder + (code ? ": " + code.message() : "");
        return false;
    }
    StopFrameCapture();
    auto files = std::make_unique<FrameFiles>(
        folder, threads > 0 ? threads : FrameFiles::DefaultThreads(),
        [](const FramePixels& pixels) { return FrameToRgb(pixels); },
        [](const std::string& message) { std::fprintf(stderr, "lumivane: %s\n", message.c_str()); });
    {
        FrameCapture& capture = Capture();
        std::lock_guard<std::mutex> guard(capture.lock);
        capture.files = std::move(files);
    }
    headless::SetFrameListener(Hear, nullptr);
    return true;
}

void CaptureFrame(const headless::Frame& frame)
{
    FramePixels copy = CopyFrame(frame);
    FrameCapture& capture = Capture();
    std::lock_guard<std::mutex> guard(capture.lock);
    if (capture.files)
        capture.files->Add(std::move(copy));
}

std::uint32_t StopFrameCapture()
{
    std::unique_ptr<FrameFiles> files;
    {
        FrameCapture& capture = Capture();
        std::lock_guard<std::mutex> guard(capture.lock);
        files = std::move(capture.files);
    }
    if (!files)
        return 0;
    headless::SetFrameListener(nullptr, nullptr);
    files->Finish();
    return files->Failures();
}
