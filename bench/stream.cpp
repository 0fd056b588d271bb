// The stream buffer: one refill against a memcpy of the block, the show's peak memory streaming a
// 10-minute file against loading it whole, and the worker's CPU on SDL's dummy audio driver.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/benchFiles.h"
#include "platform/backend/backend.h"
#include "sound/fxDSStreamBuffer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A folder of its own with a 44100 Hz 16-bit stereo bgm.wav of the given length, written once.
std::string MusicFolder(const char* name, int seconds)
{
    fs::path folder = fs::temp_directory_path() / ("bench-stream-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(folder);
    if (!fennic::bench::WriteNoiseWave((folder / "bgm.wav").string(), static_cast<std::size_t>(seconds) * 44100 * 4))
        std::abort();
    return folder.string();
}

// The sound device on the given backend, or null when this run already uses the other one.
FxDS* Device(fennic::backend::Kind kind)
{
    if (!fennic::backend::Choose(kind))
        return nullptr;
    static FxDS* device = [] {
        auto* opened = new FxDS;
        static int window;
        if (!opened->Create(reinterpret_cast<HWND>(&window)))
            std::abort();
        return opened;
    }();
    return device;
}

constexpr const char* kAlone = "the headless and SDL benchmarks run one kind at a time (--benchmark_filter)";

// Each iteration refills one block straight from the file (the worker's step, on this thread) and
// copies as many bytes with memcpy; "ratio" is the refill's time over the copy's.
void RefillOverMemcpyRatio(benchmark::State& state)
{
    static const std::string folder = MusicFolder("refill", 60);
    FxDS* device = Device(fennic::backend::Kind::Headless);
    if (!device) {
        state.SkipWithError(kAlone);
        return;
    }
    FxDSStreamBuffer stream;
    if (!stream.Load(device, (fs::path(folder) / "bgm.wav").c_str())) {
        state.SkipWithError("Load failed");
        return;
    }
    const DWORD block = stream.m_wi.dwNotifyStep;
    // The copy reads through a source as large as the buffer, as the refill reads through the file.
    std::vector<BYTE> source(stream.m_wi.dwBufferSize * 64);
    std::vector<BYTE> target(block);
    std::memset(source.data(), 1, source.size());
    std::size_t from = 0;
    double refillSeconds = 0;
    double copySeconds = 0;
    for (auto _ : state) {
        if (stream.GetWaveInfo().bFoundEnd) {
            state.PauseTiming();
            stream.ResetWavePlayer();
            state.ResumeTiming();
        }
        const auto start = Clock::now();
        stream.HandleNotifyEvent();
        const auto middle = Clock::now();
        std::memcpy(target.data(), source.data() + from, block);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        const auto end = Clock::now();
        from = (from + block) % (source.size() - block);
        refillSeconds += std::chrono::duration<double>(middle - start).count();
        copySeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["block_bytes"] = block;
    state.counters["refill_us"] = 1e6 * refillSeconds / static_cast<double>(state.iterations());
    state.counters["memcpy_us"] = 1e6 * copySeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = copySeconds > 0 ? refillSeconds / copySeconds : 0;
}

// Peak resident memory of a headless show of 40 steps, in KiB, from the child's own accounting.
long ShowPeakKiB(const std::string& folder, bool stream)
{
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        if (stream)
            execl(LUMIVANE_PROGRAM, "lumivane", "--headless", "--steps", "40", "--stream-music", folder.c_str(),
                  static_cast<char*>(nullptr));
        else
            execl(LUMIVANE_PROGRAM, "lumivane", "--headless", "--steps", "40", folder.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The show with a 10-minute music file, run as a program both ways in turn; "ratio" is the streamed
// run's peak resident memory over the whole load's.
void ShowPeakMemoryStreamedOverLoaded(benchmark::State& state)
{
    static const std::string folder = MusicFolder("show", 600);
    long loaded = 0;
    long streamed = 0;
    for (auto _ : state) {
        loaded = ShowPeakKiB(folder, false);
        streamed = ShowPeakKiB(folder, true);
        if (loaded <= 0 || streamed <= 0)
            state.SkipWithError("the show did not run");
    }
    state.counters["loaded_MiB"] = loaded / 1024.0;
    state.counters["streamed_MiB"] = streamed / 1024.0;
    state.counters["ratio"] = loaded > 0 ? static_cast<double>(streamed) / static_cast<double>(loaded) : 0;
}

std::set<std::string> Tasks()
{
    std::set<std::string> tasks;
    for (const auto& entry : fs::directory_iterator("/proc/self/task"))
        tasks.insert(entry.path().filename().string());
    return tasks;
}

// CPU seconds that a thread of this process has run, in nanoseconds' precision (the scheduler's count).
double TaskCpuSeconds(const std::string& tid)
{
    std::ifstream schedstat("/proc/self/task/" + tid + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e9;
}

// Real time on SDL with its dummy audio driver: a looping stream plays for the given seconds while
// this thread sleeps; "worker_cpu_percent" is the worker's CPU time over the time played.
void WorkerCpuOnSdlDummy(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static const std::string folder = MusicFolder("cpu", 30);
    FxDS* device = Device(fennic::backend::Kind::Sdl);
    if (!device) {
        state.SkipWithError(kAlone);
        return;
    }
    const double seconds = static_cast<double>(state.range(0));
    double percent = 0;
    for (auto _ : state) {
        FxDSStreamBuffer stream;
        if (!stream.Load(device, (fs::path(folder) / "bgm.wav").c_str())) {
            state.SkipWithError("Load failed");
            return;
        }
        const std::set<std::string> before = Tasks();
        stream.PlayStream(TRUE);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<std::string> workers;
        for (const std::string& tid : Tasks())
            if (!before.count(tid))
                workers.push_back(tid);
        double used = 0;
        for (const std::string& tid : workers)
            used -= TaskCpuSeconds(tid);
        const auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        for (const std::string& tid : workers)
            used += TaskCpuSeconds(tid);
        const double played = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100.0 * used / played;
        state.counters["workers"] = static_cast<double>(workers.size());
        if (stream.GetWaveInfo().dwProgress == 0)
            state.SkipWithError("the stream did not move");
    }
    state.counters["worker_cpu_percent"] = percent;
}

}  // namespace

BENCHMARK(RefillOverMemcpyRatio)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(ShowPeakMemoryStreamedOverLoaded)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(WorkerCpuOnSdlDummy)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
