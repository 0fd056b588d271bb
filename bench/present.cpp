// One present (a frame copied into the locked back buffer, then a flip) against a plain copy of the same bytes.
//
// Headless by default; FENNIC_BACKEND=sdl measures the SDL display instead (it needs an X display,
// for instance: xvfb-run -s "-screen 0 640x480x24" bench_present).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx/fxDD.h"
#include "gfx/fxSurfacePage.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless/headlessControl.h"
#include "platform/win32/window.h"

namespace {

constexpr std::size_t kFrameBytes = 640 * 480 * 2;

std::vector<std::uint8_t> Picture()
{
    std::vector<std::uint8_t> picture(kFrameBytes);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 13 + 7);
    return picture;
}

void Memcpy(benchmark::State& state)
{
    const std::vector<std::uint8_t> picture = Picture();
    std::vector<std::uint8_t> target(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(target.data(), picture.data(), kFrameBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFrameBytes);
}

void Present(benchmark::State& state)
{
    fennic::backend::headless::ResetDisplay();  // no frame listener
    HWND window = CreateWindowExA(0, "bench", "present", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    if (!window) {
        state.SkipWithError(("no window: " + LastWindowError()).c_str());
        return;
    }
    {
        FxDD dd;
        FxSurfacePage page;
        if (!dd.CreateDirectDraw() || !dd.CreateDisplay(window, 640, 480, 16, TRUE) ||
            !page.Attach(dd.GetBackSurface())) {
            state.SkipWithError(("no display: " + DirectDrawFailureReason()).c_str());
        } else {
            const std::vector<std::uint8_t> picture = Picture();
            for (auto _ : state) {
                BYTE* bits = page.Lock();
                if (bits)
                    std::memcpy(bits, picture.data(), kFrameBytes);
                page.Unlock();
                dd.Flip(DDFLIP_WAIT);
                fennic::backend::PumpWindowEvents(nullptr, nullptr);
            }
            state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFrameBytes);
        }
        page.Detach();
    }
    ReleaseWindowHandle(window);
}

// Keeps each benchmark's seconds per iteration so that the ratio can be told at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    double Time(const std::string& name) const
    {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    fennic::backend::ChooseNamedOr(fennic::backend::Kind::Headless);
    const bool sdl = fennic::backend::Current() == fennic::backend::Kind::Sdl;
    const std::string present = sdl ? "Present/sdl" : "Present/headless";
    benchmark::RegisterBenchmark("Memcpy/614400", Memcpy);
    benchmark::RegisterBenchmark(present.c_str(), Present)->Unit(benchmark::kMicrosecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.Time("Memcpy/614400");
    const double shown = reporter.Time(present);
    if (copy > 0 && shown > 0)
        std::printf("%s takes %.2f times a plain copy of the same bytes (%.1f us per present)\n", present.c_str(),
                    shown / copy, shown * 1e6);
    benchmark::Shutdown();
    return 0;
}
