// lumivane [options] [FOLDER]: the picture show with music.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/LumivaneApp.h"
#include "app/capture.h"
#include "app/options.h"
#include "platform/backend/backend.h"
#include "platform/backend/videoProbe.h"
#include "platform/win32/debugOutput.h"
#include "platform/win32/interrupt.h"

// The one application object of the program.
LumivaneApp theApp;

namespace {

int Refuse(const std::string& message, int code)
{
    std::fprintf(stderr, "lumivane: %s\n", message.c_str());
    return code;
}

// Picks the backend once, before anything uses it. False with a message when none can run.
bool ChooseBackend(const ShowOptions& options, std::string* error)
{
    using fennic::backend::Kind;
    Kind kind = Kind::Sdl;
    const char* named = std::getenv("FENNIC_BACKEND");
    if (options.headless) {
        kind = Kind::Headless;
    } else if (named && *named) {
        if (!fennic::backend::ParseKind(named, &kind)) {
            *error = std::string("FENNIC_BACKEND=\"") + named + "\" is not a backend; use headless or sdl";
            return false;
        }
    } else {
        std::string why;
        if (!fennic::backend::CanOpenSdlDisplay(&why)) {
            *error = "no display can be opened (" + why +
                     "); run with --headless (or FENNIC_BACKEND=headless) to show without one";
            return false;
        }
    }
    if (!fennic::backend::Choose(kind)) {
        *error = "the backend was chosen already";
        return false;
    }
    return true;
}

// The black cycle and one cycle for each of the 21 pictures.
constexpr long long kFullTurnSteps = 22 * 87;

CaptureRequest CaptureRequestOf(const ShowOptions& options)
{
    CaptureRequest request;
    request.folder = options.captureDir;
    request.overwrite = options.overwrite;
    request.video = options.exportFile;
    request.videoWidth = options.exportWidth;
    request.videoHeight = options.exportHeight;
    // For comparing runs: the files are the same whatever the number.
    if (const char* threads = std::getenv("LUMIVANE_CAPTURE_THREADS"))
        request.threads = std::atoi(threads);
    return request;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ShowOptions options;
    std::string error;
    switch (ParseShowOptions(arguments, &options, &error)) {
    case OptionsResult::Help:
        std::fputs(ShowUsage().c_str(), stdout);
        return 0;
    case OptionsResult::Version:
        std::fputs(ShowVersion().c_str(), stdout);
        return 0;
    case OptionsResult::Error:
        return Refuse(error, 2);
    case OptionsResult::Run:
        break;
    }

    if (!ChooseBackend(options, &error))
        return Refuse(error, 1);
    bool headless = fennic::backend::Current() == fennic::backend::Kind::Headless;
    if (!options.captureDir.empty() && !headless)
        return Refuse("--capture works only on the headless backend; add --headless", 2);
    if (!options.exportFile.empty() && !headless)
        return Refuse("--export works only on the headless backend; add --headless", 2);
    if (options.trace)
        fennic::trace::SetDestination("stderr");
    const bool capturing = !options.captureDir.empty() || !options.exportFile.empty();
    // A video is one full turn of the pictures unless told otherwise.
    if (!options.exportFile.empty() && options.steps < 0)
        options.steps = kFullTurnSteps;
    if (capturing && !StartShowCapture(CaptureRequestOf(options), &error))
        return Refuse(error, 1);
    // Nothing can press Escape headless: Ctrl+C ends the show there, and the capture is still written.
    if (headless)
        fennic::win32::CatchInterrupts();

    // The framework sees no arguments of its own: the show's options and folder are taken here.
    theApp.SetOptions(options);
    char* frameworkArgv[] = {argv[0], nullptr};
    int code = AfxWinMain(1, frameworkArgv);

    if (!capturing)
        return code;
    // A show that did not start has no sound to keep; an audio.wav of an earlier run stays.
    if (code != 0) {
        AbandonShowCapture();
        return code;
    }
    if (!FinishShowCapture(&error))
        return Refuse(error, 1);
    return code;
}
