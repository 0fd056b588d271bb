// Capture time per frame: the show's first five cycles on the demo show's pictures, written as PNG
// files by the frame writer on 1 to 8 threads, against stb's PNG writer on one thread (the writer the
// capture had before) in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

#include "app/frameFiles.h"
#include "bench/support/demoRun.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 5 * 87;  // the black cycle and four pictures: wipes, holds and repeats as in a turn

// The frames the show presents in its first kSteps steps on the demo pictures.
const std::vector<FramePixels>& ShowFrames()
{
    static const std::vector<FramePixels> frames = bench::RunDemo(kSteps).frames;
    return frames;
}

using bench::Scratch;

double g_stbPerFrame = 0;  // seconds, measured first

// The writer the capture had before: each frame widened, then stb's PNG writer at its own settings.
void BM_CaptureStbOneThread(benchmark::State& state)
{
    const std::vector<FramePixels>& frames = ShowFrames();
    const fs::path folder = Scratch() / "stb";
    fs::create_directories(folder);
    for (auto _ : state) {
        const auto start = Clock::now();
        char name[32];
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::vector<std::uint8_t> rgb = FrameToRgb(frames[i]);
            std::snprintf(name, sizeof name, "frame-%05zu.png", i);
            stbi_write_png((folder / name).c_str(), 640, 480, 3, rgb.data(), 640 * 3);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_stbPerFrame = seconds / static_cast<double>(frames.size());
    }
    state.counters["ms_per_frame"] = g_stbPerFrame * 1000;
    fs::remove_all(folder);
}
BENCHMARK(BM_CaptureStbOneThread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CaptureFrameFiles(benchmark::State& state)
{
    const std::vector<FramePixels>& frames = ShowFrames();
    const fs::path folder = Scratch() / ("threads-" + std::to_string(state.range(0)));
    fs::create_directories(folder);
    double perFrame = 0;
    std::uint32_t encoded = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        FrameFiles files(folder.string(), static_cast<int>(state.range(0)),
                         [](const FramePixels& frame) { return FrameToRgb(frame); });
        for (const FramePixels& frame : frames)
            files.Add(frame);
        files.Finish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        perFrame = seconds / static_cast<double>(frames.size());
        encoded = files.Encoded();
    }
    state.counters["ms_per_frame"] = perFrame * 1000;
    state.counters["encoded"] = encoded;
    if (g_stbPerFrame > 0)
        state.counters["x_faster_than_stb"] = g_stbPerFrame / perFrame;
    fs::remove_all(folder);
}
BENCHMARK(BM_CaptureFrameFiles)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseManualTime()->Iterations(1)->Unit(
    benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunHeadlessBenchmarks(argc, argv); }
