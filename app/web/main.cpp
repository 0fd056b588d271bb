// The show in a web page: the page calls main with the show's options once the show's files are fetched.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/LumivaneApp.h"
#include "app/framePixels.h"
#include "app/options.h"
#include "app/web/sha256.h"
#include "common/showFormat.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/backend/web/webPage.h"
#include "platform/win32/debugOutput.h"

// The one application object of the program.
LumivaneApp theApp;

namespace {

namespace backend = fennic::backend;

// What the page is told: each frame's RGB bytes and the mix (with ?capture=1), and the end of the show.
EM_JS(int, PageCaptures, (), { return Module.lumivane && Module.lumivane.capture ? 1 : 0; });
EM_JS(void, PageFrame, (int index, const char* sha256), { Module.lumivane.frame(index, UTF8ToString(sha256)); });
EM_JS(void, PageSound, (double bytes, const char* sha256), { Module.lumivane.sound(bytes, UTF8ToString(sha256)); });
EM_JS(void, PageEnded, (int code, double steps), {
    if (Module.lumivane)
        Module.lumivane.ended(code, steps);
});

struct Listener {
    FramePixels last;  // the last frame a virtual-time run presented, drawn once the run is over
    bool capture = false;
};

void HearFrame(void* context, const backend::headless::Frame& frame)
{
    Listener& listener = *static_cast<Listener*>(context);
    listener.last = CopyFrame(frame);
    if (!listener.capture)
        return;
    // The bytes of the capture's frame-NNNNN.png.
    const std::vector<std::uint8_t> rgb = FrameToRgb(frame);
    PageFrame(static_cast<int>(frame.index), Sha256Hex(rgb.data(), rgb.size()).c_str());
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "lumivane: %s\n", message.c_str());
    PageEnded(2, 0);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ShowOptions options;
    std::string error;
    if (ParseShowOptions(arguments, &options, &error) != OptionsResult::Run)
        return Fail(error.empty() ? "the page gave the show no options it can run" : error);
    if (!options.captureDir.empty() || !options.exportFile.empty())
        return Fail("a page cannot write a capture or a video; run lumivane --headless on the machine for those");
    // A format file that cannot be read stops the show, as on the machine.
    lumivane::ShowFormat format;
    if (lumivane::ReadShowFormat(options.folder, format, error) == lumivane::FormatFile::Bad)
        return Fail(error);
    theApp.SetFormat(format);
    const bool headless = options.headless;
    // Sound needs no silent stand-in here: the page's WebAudio plays it, or virtual time drops it.
    if (!backend::Choose(headless ? backend::Kind::Headless : backend::Kind::Web))
        return Fail("the backend was chosen already");
    if (options.trace)
        fennic::trace::SetDestination("stderr");
    // The page's one thread must not spin through a step: it sleeps back to the browser instead.
    options.lowCpu = !headless;

    static Listener listener;
    if (headless) {
        listener.capture = PageCaptures() != 0;
        backend::headless::SetFrameListener(HearFrame, &listener);
        if (listener.capture)
            backend::headless_audio::StartCapture();
    }

    theApp.SetOptions(options);
    char* frameworkArgv[] = {argv[0], nullptr};
    const int code = AfxWinMain(1, frameworkArgv);

    if (headless) {
        backend::headless::SetFrameListener(nullptr, nullptr);
        const FramePixels& last = listener.last;
        if (!last.pixels.empty())
            backend::web::DrawOnPage(last.pixels.data(), last.width, last.height, last.width * 2, last.masks);
        if (listener.capture) {
            const std::vector<std::int16_t> mix = backend::headless_audio::TakeCapture();
            backend::headless_audio::StopCapture();
            // The data of the capture's audio.wav: 16-bit little-endian samples, as the page's memory holds them.
            const std::size_t bytes = mix.size() * sizeof(std::int16_t);
            PageSound(static_cast<double>(bytes),
                      Sha256Hex(reinterpret_cast<const std::uint8_t*>(mix.data()), bytes).c_str());
        }
    }
    PageEnded(code, static_cast<double>(theApp.GetStepCount()));
    return code;
}
