// lumivane [options] [FOLDER]: the picture show with music.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/LumivaneApp.h"
#include "app/capture.h"
#include "app/folderReport.h"
#include "app/options.h"
#include "app/webExport.h"
#include "platform/backend/backend.h"
#include "platform/win32/debugOutput.h"
#include "platform/win32/interrupt.h"
#include "common/cli.h"
#include "common/progress.h"

// The one application object of the program.
LumivaneApp theApp;

namespace {

const cli::Program& kProgram = ShowProgram();

CaptureRequest CaptureRequestOf(const ShowOptions& options)
{
    CaptureRequest request;
    request.folder = options.captureDir;
    request.overwrite = options.overwrite;
    request.video = options.exportFile;
    request.videoWidth = options.exportWidth;
    request.videoHeight = options.exportHeight;
    std::copy(options.exportBackground, options.exportBackground + 3, request.videoBackground);
    request.videoFadeSeconds = options.exportFadeSeconds;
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
        return cli::PrintHelp(ShowUsage());
    case OptionsResult::Version:
        return cli::PrintVersion(kProgram);
    case OptionsResult::Completion:
        return cli::PrintHelp(ShowCompletion());
    case OptionsResult::Error:
        return cli::BadUsage(kProgram, error);
    case OptionsResult::Run:
        break;
    }

    // A folder that is not there is said as such, before any device is opened.
    if (std::string problem = FolderProblem(options.folder); !problem.empty())
        return cli::Fail(kProgram, problem);
    // A format file that cannot be read stops the show: its pictures would be taken for another show's.
    lumivane::ShowFormat format;
    if (lumivane::ReadShowFormat(options.folder, format, error) == lumivane::FormatFile::Bad)
        return cli::Fail(kProgram, error);
    theApp.SetFormat(format);
    if (!options.exportWebDir.empty()) {
        std::string report;
        std::error_code unknown;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown);
        if (!ExportWebPage(options.exportWebDir, options.folder, unknown ? argv[0] : self.string(), &report, &error))
            return cli::Fail(kProgram, error);
        if (!options.quiet)
            std::fprintf(stderr, "lumivane: %s\n", report.c_str());
        return 0;
    }
    const fennic::backend::Kind headlessKind = fennic::backend::Kind::Headless;
    if (!fennic::backend::ChooseAtStart(options.headless ? &headlessKind : nullptr, options.noSound, &error))
        return cli::Fail(kProgram, error);
    bool headless = fennic::backend::Current() == fennic::backend::Kind::Headless;
    if (!options.captureDir.empty() && !headless)
        return cli::BadUsage(kProgram, "--capture works only on the headless backend; add --headless");
    if (!options.exportFile.empty() && !headless)
        return cli::BadUsage(kProgram, "--export works only on the headless backend; add --headless");
    if (options.trace)
        fennic::trace::SetDestination("stderr");
    const bool capturing = !options.captureDir.empty() || !options.exportFile.empty();
    // A video is one turn of the pictures unless told otherwise.
    if (!options.exportFile.empty() && options.steps < 0)
        options.once = true;
    CaptureRequest request = CaptureRequestOf(options);
    // Its length is known before it starts, for the music's fade (a show ended by Ctrl+C is cut).
    request.videoSteps = options.steps >= 0 && !(options.once && options.steps > format.TurnSteps())
                             ? options.steps
                             : format.TurnSteps();
    if (capturing && !StartShowCapture(request, &error))
        return cli::Fail(kProgram, error);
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
    CaptureSummary summary;
    if (!FinishShowCapture(&error, &summary))
        return cli::Fail(kProgram, error);
    if (!options.exportFile.empty()) {
        std::error_code failed;
        const auto bytes = std::filesystem::file_size(options.exportFile, failed);
        std::printf("%s: wrote %s (%s, %.1f MB)\n", kProgram.name.c_str(), options.exportFile.c_str(),
                    progress::FormatDuration(static_cast<double>(summary.videoFrames) / 20.0).c_str(),
                    failed ? 0.0 : static_cast<double>(bytes) / 1e6);
    }
    return code;
}
