// The show's frame work against a memcpy of the whole page, a headless turn of 21 pictures, and the
// step period on SDL (run with FENNIC_BACKEND=sdl under a display).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DxWnd.h"
#include "app/bandBlend.h"
#include "bench/support/benchFiles.h"
#include "gfx/fxPixelFormat.h"
#include "platform/ddraw/ddraw.h"
#include "platform/backend/backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPageBytes = 640 * 480 * 2;

// A folder with one second of music and no pictures (pages are filled in memory instead).
const std::string& ShowFolder()
{
    static const std::string folder = [] {
        fs::path path = fs::temp_directory_path() / ("bench-show-" + std::to_string(::getpid()));
        fs::create_directories(path);
        std::vector<std::int16_t> samples(22050);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(6000.0 * std::sin(static_cast<double>(i) * 0.125));
        fennic::bench::WriteWave((path / "bgm.wav").string(), 1, 22050, samples.data(), samples.size());
        return path.string();
    }();
    return folder;
}

// A picture-like page: smooth colour ramps with a little noise, so that the colour tables are reached
// the way a photograph reaches them. With noise 255 every pixel is random.
void Fill(FxPage& page, std::uint32_t seed, int noise)
{
    WORD* pixels = reinterpret_cast<WORD*>(page.Lock());
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            seed = seed * 1664525u + 1013904223u;
            int jitter = static_cast<int>((seed >> 24) % static_cast<std::uint32_t>(noise + 1));
            int red = std::min(255, (x * 255) / 639 + jitter / 2);
            int green = std::min(255, (y * 255) / 479 + jitter / 3);
            int blue = std::min(255, ((x + y) * 255) / 1118 + jitter);
            WORD pixel = static_cast<WORD>(FxRGBToPixel(red, green, blue));
            if (noise == 255)
                pixel = static_cast<WORD>(seed >> 8);
            pixels[y * 640 + x] = pixel;
        }
    }
    page.Unlock();
}

std::unique_ptr<DxWnd> MakeShow(BOOL fullScreen = TRUE)
{
    auto wnd = std::make_unique<DxWnd>();
    wnd->SetFolder(ShowFolder());
    if (!wnd->Create(fullScreen)) {
        std::fprintf(stderr, "bench_show: %s\n", wnd->GetFailure().c_str());
        std::exit(1);
    }
    Fill(wnd->GetScreenPage(), 1, 24);
    Fill(wnd->GetNextPage(), 2, 24);
    return wnd;
}

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Nanoseconds of one memcpy of the page, the best of many: the baseline the steps are held to.
double MemcpyNanoseconds()
{
    static const double best = [] {
        std::vector<BYTE> from(kPageBytes, 1), to(kPageBytes, 0);
        double fastest = 1e30;
        for (int run = 0; run < 400; ++run) {
            auto start = Clock::now();
            std::memcpy(to.data(), from.data(), kPageBytes);
            benchmark::ClobberMemory();
            fastest = std::min(fastest, std::chrono::duration<double, std::nano>(Clock::now() - start).count());
        }
        return fastest;
    }();
    return best;
}

void BM_PageMemcpy(benchmark::State& state)
{
    std::vector<BYTE> from(kPageBytes, 1), to(kPageBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kPageBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPageBytes));
}
BENCHMARK(BM_PageMemcpy);

// One compose at step c of the cycle (the band fully on screen for 12..48, a hold for 60..85).
void ComposeAt(benchmark::State& state, int c, int noise)
{
    std::unique_ptr<DxWnd> wnd = MakeShow();
    Fill(wnd->GetScreenPage(), 3, noise);
    Fill(wnd->GetNextPage(), 4, noise);
    double baseline = MemcpyNanoseconds();
    auto start = Clock::now();
    for (auto _ : state) {
        wnd->SeekSequence(c, 1);
        wnd->ComposeFrame();
        benchmark::ClobberMemory();
    }
    double each = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = each / baseline;
    wnd->DestroyWindow();
}

// Pictures with a little noise, the show's case; and pages of random pixels, the worst case.
void BM_WipeStep(benchmark::State& state) { ComposeAt(state, 30, 24); }
BENCHMARK(BM_WipeStep);

void BM_WipeStepRandomPixels(benchmark::State& state) { ComposeAt(state, 30, 255); }
BENCHMARK(BM_WipeStepRandomPixels);

void BM_HoldStep(benchmark::State& state) { ComposeAt(state, 70, 24); }
BENCHMARK(BM_HoldStep);

// The band alone, 96 rows of random pixels at the levels a wipe step gives them, for each layout the
// display may report; and through the colour tables for the first, the path for layouts of other masks.
struct BenchLayout {
    DWORD red, green, blue;
};
const BenchLayout kBenchLayouts[] = {
    {0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}, {0xFC00, 0x03E0, 0x001F},
    {0x0F00, 0x00F0, 0x000F}, {0x001F, 0x03E0, 0x7C00},
};

void BlendBand(benchmark::State& state, void (*blendRow)(WORD*, const WORD*, INT, INT))
{
    const BenchLayout& layout = kBenchLayouts[state.range(0)];
    FxInitPixelFormat(16, 640, layout.red, layout.green, layout.blue);
    constexpr int kRows = DxWnd::BAND_GROUPS * DxWnd::GROUP_ROWS;
    std::vector<WORD> band(640 * kRows), incoming(640 * kRows);
    std::uint32_t seed = 5;
    for (std::size_t i = 0; i < band.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        band[i] = static_cast<WORD>(seed >> 16);
        incoming[i] = static_cast<WORD>(seed >> 8);
    }
    double baseline = MemcpyNanoseconds();
    auto start = Clock::now();
    for (auto _ : state) {
        for (int y = 0; y < kRows; ++y)
            blendRow(band.data() + y * 640, incoming.data() + y * 640, 640, DxWnd::BAND_GROUPS - 1 - y / 3);
        benchmark::ClobberMemory();
    }
    double each = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["x_memcpy"] = each / baseline;
}

void BM_WipeBand(benchmark::State& state) { BlendBand(state, BlendBandRow); }
BENCHMARK(BM_WipeBand)->DenseRange(0, 4);

void BM_WipeBandThroughTables(benchmark::State& state) { BlendBand(state, BlendBandRowThroughTables); }
BENCHMARK(BM_WipeBandThroughTables)->Arg(0);

// A whole turn of 21 pictures (1827 frame steps) on the headless backend, no capture.
void BM_HeadlessFullTurn(benchmark::State& state)
{
    if (fennic::backend::Current() != fennic::backend::Kind::Headless) {
        state.SkipWithError("headless only");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<DxWnd> wnd = MakeShow();
        auto start = Clock::now();
        for (int step = 0; step < 87 * 21; ++step)
            wnd->UpdateFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        wnd->DestroyWindow();
    }
}
BENCHMARK(BM_HeadlessFullTurn)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The real time from one step's end to the next on SDL, full screen (1) and windowed (0): the step is
// held to 50 ticks of the clock, and the present only hands the frame over, so the median is 50 ms.
// The second argument is --low-cpu; cpu_pct is the whole process's processor time (every thread) over
// the real time of the steps, in percent of one core, and step_cpu_pct that of the thread that steps.
void BM_SdlStepPeriod(benchmark::State& state)
{
    if (fennic::backend::Current() != fennic::backend::Kind::Sdl) {
        state.SkipWithError("run with FENNIC_BACKEND=sdl under a display");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<DxWnd> wnd = MakeShow(state.range(0) ? TRUE : FALSE);
        wnd->SetLowCpu(state.range(1) ? TRUE : FALSE);
        std::vector<double> periods;
        wnd->UpdateFrame();  // start-up work ends here
        const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double stepCpuBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto first = Clock::now();
        auto previous = first;
        for (int step = 0; step < 200; ++step) {
            wnd->UpdateFrame();
            auto now = Clock::now();
            periods.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
            previous = now;
        }
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        const double stepCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - stepCpuBefore;
        const double real = std::chrono::duration<double>(Clock::now() - first).count();
        double total = 0;
        for (double period : periods)
            total += period;
        std::sort(periods.begin(), periods.end());
        state.counters["median_ms"] = periods[periods.size() / 2];
        state.counters["mean_ms"] = total / static_cast<double>(periods.size());
        state.counters["p99_ms"] = periods[periods.size() * 99 / 100];
        state.counters["max_ms"] = periods.back();
        state.counters["cpu_pct"] = 100 * cpu / real;
        state.counters["step_cpu_pct"] = 100 * stepCpu / real;
        wnd->DestroyWindow();
    }
}
BENCHMARK(BM_SdlStepPeriod)
    ->ArgNames({"fullscreen", "lowcpu"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One flip of the display on SDL: what a step costs beyond its 50 ms.
void BM_SdlFlip(benchmark::State& state)
{
    if (fennic::backend::Current() != fennic::backend::Kind::Sdl) {
        state.SkipWithError("run with FENNIC_BACKEND=sdl under a display");
        return;
    }
    std::unique_ptr<DxWnd> wnd = MakeShow();
    for (auto _ : state)
        wnd->GetDisplay().Flip(DDFLIP_WAIT);
    wnd->DestroyWindow();
}
BENCHMARK(BM_SdlFlip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    fennic::backend::ChooseNamedOr(fennic::backend::Kind::Headless);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code error;
    fs::remove_all(ShowFolder(), error);
    return 0;
}
