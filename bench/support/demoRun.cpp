// The demo show's frames and sound for the benchmarks, and their shared main.
#include "bench/support/demoRun.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DxWnd.h"
#include "app/capture.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessControl.h"

namespace bench {

std::filesystem::path Scratch()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench-demo-" + std::to_string(::getpid()));
    return path;
}

DemoRun RunDemo(int steps)
{
    const std::filesystem::path show = Scratch() / "show";
    const std::string command = std::string("'") + LUMIVANE_DEMO + "' --out '" + show.string() + "' >/dev/null";
    if (!std::filesystem::exists(show / "bgm.wav") && std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench: the demo show could not be made\n");
        std::exit(1);
    }
    DemoRun run;
    fennic::backend::headless::SetFrameListener(
        [](void* context, const fennic::backend::headless::Frame& frame) {
            static_cast<DemoRun*>(context)->frames.push_back(CopyFrame(frame));
        },
        &run);
    auto wnd = std::make_unique<DxWnd>();
    wnd->SetFolder(show.string());
    if (!wnd->Create(TRUE)) {
        std::fprintf(stderr, "bench: %s\n", wnd->GetFailure().c_str());
        std::exit(1);
    }
    fennic::backend::headless_audio::StartCapture();
    for (int step = 0; step < steps; ++step)
        wnd->UpdateFrame();
    run.sound = fennic::backend::headless_audio::TakeCapture();
    fennic::backend::headless_audio::StopCapture();
    wnd->DestroyWindow();
    fennic::backend::headless::SetFrameListener(nullptr, nullptr);
    return run;
}

int RunHeadlessBenchmarks(int argc, char** argv)
{
    fennic::backend::Choose(fennic::backend::Kind::Headless);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code code;
    std::filesystem::remove_all(Scratch(), code);
    return 0;
}

}  // namespace bench
