// The whole program's time for a video of one turn of the demo show (--export), against --capture of the
// same turn and the ffmpeg program encoding the captured PNG files with the same codec settings, each
// run as a user runs it, in the same run of the benchmark. Wall time of the process and its children.
//   bench_export [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Settings {
    const char* extension;
    const char* ffmpegCodecs;  // what the export sets, in ffmpeg's words
};

// The export's encoders (app/videoEncoder.cpp): a key frame every 5 s, VP9 with its rows in parallel,
// 192 kb/s of sound. The export encodes the 5 s between key frames (and the AAC sound in 10 s pieces)
// on several encoders at once; ffmpeg runs one of each, with the threads it chooses.
const Settings kSettings[] = {
    {".mp4", "-c:v libx264 -preset veryfast -crf 16 -g 100 -c:a aac -b:a 192k"},
    {".mkv", "-c:v libx264 -preset veryfast -crf 16 -g 100 -c:a flac"},
    {".webm", "-c:v libvpx-vp9 -crf 24 -b:v 0 -deadline realtime -cpu-used 8 -row-mt 1 -g 100 -c:a libopus -b:a 192k"},
};

fs::path Scratch()
{
    static const fs::path path = fs::temp_directory_path() / ("bench-export-" + std::to_string(::getpid()));
    return path;
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

// The show, and one capture of it for ffmpeg: made once, before any timing.
const fs::path& Show()
{
    static const fs::path show = [] {
        const fs::path folder = Scratch() / "show";
        const fs::path frames = Scratch() / "captured";
        const std::string make = std::string(LUMIVANE_DEMO) + " --out " + Quote(folder) + " >/dev/null && " +
                                 LUMIVANE_PROGRAM + " --headless --once --quiet --capture " + Quote(frames) + " " +
                                 Quote(folder);
        if (std::system(make.c_str()) != 0)
            std::fprintf(stderr, "bench_export: cannot make the demo show and its capture\n");
        return folder;
    }();
    return show;
}

// Runs the command once; its wall time goes to the benchmark, its processor time (all threads, children
// included) to a counter.
void TimeCommand(benchmark::State& state, const std::string& command)
{
    double cpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        const auto start = Clock::now();
        const int status = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        getrusage(RUSAGE_CHILDREN, &after);
        if (status != 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        const auto total = [](const rusage& u) {
            return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        };
        cpu = total(after) - total(before);
    }
    state.counters["cpu_s"] = cpu;
}

void BM_Capture(benchmark::State& state)
{
    const fs::path out = Scratch() / "capture";
    TimeCommand(state, std::string(LUMIVANE_PROGRAM) + " --headless --once --quiet --overwrite --capture " +
                           Quote(out) + " " + Quote(Show()));
}
BENCHMARK(BM_Capture)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state)
{
    const Settings& settings = kSettings[state.range(0)];
    const fs::path out = Scratch() / (std::string("export") + settings.extension);
    // ffmpeg is given no fade; the export's is a multiplication per sample.
    TimeCommand(state, std::string(LUMIVANE_PROGRAM) + " --headless --once --quiet --export-fade 0 --export " +
                           Quote(out) + " " + Quote(Show()) + " >/dev/null");
    state.SetLabel(settings.extension);
}
BENCHMARK(BM_Export)->DenseRange(0, 2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FfmpegFromCapturedPngs(benchmark::State& state)
{
    const Settings& settings = kSettings[state.range(0)];
    Show();
    const fs::path captured = Scratch() / "captured";
    const fs::path out = Scratch() / (std::string("ffmpeg") + settings.extension);
    TimeCommand(state, "ffmpeg -nostdin -v error -y -framerate 20 -i " + Quote(captured / "frame-%05d.png") +
                           " -i " + Quote(captured / "audio.wav") + " -pix_fmt yuv420p " + settings.ffmpegCodecs +
                           " " + Quote(out));
    state.SetLabel(settings.extension);
}
BENCHMARK(BM_FfmpegFromCapturedPngs)->DenseRange(0, 2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The first frame: the whole program showing one frame step headless and closing, against --version.
void BM_FirstFrame(benchmark::State& state)
{
    TimeCommand(state, std::string(LUMIVANE_PROGRAM) + " --headless --quiet --steps 1 " + Quote(Show()));
}
BENCHMARK(BM_FirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Version(benchmark::State& state) { TimeCommand(state, std::string(LUMIVANE_PROGRAM) + " --version >/dev/null"); }
BENCHMARK(BM_Version)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code code;
    fs::remove_all(Scratch(), code);
    return 0;
}
