// Export time per frame: 300 steps of the demo show encoded by the video export, against the ffmpeg
// program encoding the same frames, captured as PNG files, with the same codec settings, in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/capture.h"
#include "app/frameFiles.h"
#include "app/videoExport.h"
#include "bench/support/benchFiles.h"
#include "bench/support/demoRun.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSteps = 300;

struct Settings {
    const char* extension;
    const char* ffmpegCodecs;  // what the export sets, in ffmpeg's words
};

const Settings kSettings[] = {
    {".mp4", "-c:v libx264 -preset veryfast -crf 16 -g 100 -c:a aac -b:a 192k"},
    {".mkv", "-c:v libx264 -preset veryfast -crf 16 -g 100 -c:a flac"},
    {".webm", "-c:v libvpx-vp9 -crf 24 -b:v 0 -deadline realtime -cpu-used 8 -row-mt 1 -g 100 -c:a libopus -b:a 192k"},
};

using bench::ToRgb;

struct Prepared {
    std::vector<std::vector<std::uint8_t>> rgb;
    std::vector<std::int16_t> sound;
    fs::path captured;  // frame-NNNNN.png and audio.wav
};

const Prepared& Demo()
{
    static const Prepared prepared = [] {
        Prepared p;
        bench::DemoRun run = bench::RunDemo(kSteps);
        for (const FramePixels& frame : run.frames)
            p.rgb.push_back(ToRgb(frame));
        p.sound = std::move(run.sound);
        p.captured = bench::Scratch() / "captured";
        fs::create_directories(p.captured);
        FrameFiles files(p.captured.string(), FrameFiles::DefaultThreads(), ToRgb);
        for (FramePixels& frame : run.frames)
            files.Add(std::move(frame));
        files.Finish();
        fennic::bench::WriteWave((p.captured / "audio.wav").string(), 2, 44100, p.sound.data(), p.sound.size());
        return p;
    }();
    return prepared;
}

double g_ffmpegPerFrame[3] = {};

void BM_FfmpegFromCapturedPngs(benchmark::State& state)
{
    const Settings& settings = kSettings[state.range(0)];
    const Prepared& demo = Demo();
    const fs::path out = bench::Scratch() / (std::string("ffmpeg") + settings.extension);
    const std::string command = "ffmpeg -nostdin -v error -y -framerate 20 -i '" +
                                (demo.captured / "frame-%05d.png").string() + "' -i '" +
                                (demo.captured / "audio.wav").string() + "' -pix_fmt yuv420p " +
                                settings.ffmpegCodecs + " '" + out.string() + "'";
    for (auto _ : state) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed (is it installed?)");
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_ffmpegPerFrame[state.range(0)] = seconds / kSteps;
    }
    state.SetLabel(settings.extension);
    state.counters["ms_per_frame"] = g_ffmpegPerFrame[state.range(0)] * 1000;
    fs::remove(out);
}
BENCHMARK(BM_FfmpegFromCapturedPngs)->DenseRange(0, 2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state)
{
    const Settings& settings = kSettings[state.range(0)];
    const Prepared& demo = Demo();
    VideoSettings video;
    video.path = (bench::Scratch() / (std::string("export") + settings.extension)).string();
    double perFrame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        VideoExport exporter;
        std::string error;
        bool ok = exporter.Open(video, &error);
        const std::size_t soundPerFrame = 2205;
        for (std::size_t i = 0; ok && i < demo.rgb.size(); ++i) {
            ok = exporter.AddFrame(demo.rgb[i].data(), &error) &&
                 exporter.AddSound(demo.sound.data() + 2 * soundPerFrame * i,
                                   std::min(soundPerFrame, demo.sound.size() / 2 - soundPerFrame * i), &error);
        }
        ok = ok && exporter.Finish(&error);
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        perFrame = seconds / kSteps;
    }
    state.SetLabel(settings.extension);
    state.counters["ms_per_frame"] = perFrame * 1000;
    if (g_ffmpegPerFrame[state.range(0)] > 0)
        state.counters["x_ffmpeg_time"] = perFrame / g_ffmpegPerFrame[state.range(0)];
    fs::remove(video.path);
}
BENCHMARK(BM_Export)->DenseRange(0, 2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunHeadlessBenchmarks(argc, argv); }
