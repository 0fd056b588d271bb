// WaveFileLoad of a 50 MB 16-bit stereo file, beside reading the same file into memory with one fread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/benchFiles.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

constexpr UINT kSampleBytes = fennic::bench::kLongWaveSampleBytes;

// The file is written once per run, with WaveFileSave, into a folder of its own.
struct BenchFile {
    std::string folder;
    std::string path;
    long size = 0;
    BenchFile()
    {
        char name[] = "/tmp/fennic-bench-wave-XXXXXX";
        if (!mkdtemp(name))
            std::abort();
        folder = name;
        path = folder + "/music.wav";
        if (!fennic::bench::WriteLongWave(path))
            std::abort();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        size = std::ftell(file);
        std::fclose(file);
    }
    ~BenchFile()
    {
        std::remove(path.c_str());
        rmdir(folder.c_str());
    }
};

BenchFile& TheFile()
{
    static BenchFile file;
    return file;
}

// The baseline: a fresh block and one fread of the whole file.
void FreadWholeFile(benchmark::State& state)
{
    BenchFile& bench = TheFile();
    for (auto _ : state) {
        std::FILE* file = std::fopen(bench.path.c_str(), "rb");
        auto* bytes = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(bench.size)));
        if (!file || !bytes || std::fread(bytes, 1, static_cast<std::size_t>(bench.size), file) !=
                                   static_cast<std::size_t>(bench.size))
            state.SkipWithError("fread failed");
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bench.size);
}

void WaveLoadWholeFile(benchmark::State& state)
{
    BenchFile& bench = TheFile();
    for (auto _ : state) {
        UINT size = 0;
        WAVEFORMATEX* format = nullptr;
        BYTE* data = nullptr;
        if (WaveFileLoad(bench.path.c_str(), &size, nullptr, &format, &data) != 0 || size != kSampleBytes)
            state.SkipWithError("WaveFileLoad failed");
        benchmark::DoNotOptimize(data);
        GlobalFree(data);
        GlobalFree(format);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bench.size);
}

// Both reads in turn in every iteration; the counter "ratio" is WaveFileLoad's time over fread's.
void LoadOverFreadRatio(benchmark::State& state)
{
    BenchFile& bench = TheFile();
    double freadSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::FILE* file = std::fopen(bench.path.c_str(), "rb");
        auto* bytes = static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(bench.size)));
        if (!file || !bytes || std::fread(bytes, 1, static_cast<std::size_t>(bench.size), file) !=
                                   static_cast<std::size_t>(bench.size))
            state.SkipWithError("fread failed");
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
        std::fclose(file);
        auto middle = std::chrono::steady_clock::now();
        UINT size = 0;
        WAVEFORMATEX* format = nullptr;
        BYTE* data = nullptr;
        if (WaveFileLoad(bench.path.c_str(), &size, nullptr, &format, &data) != 0)
            state.SkipWithError("WaveFileLoad failed");
        benchmark::DoNotOptimize(data);
        GlobalFree(data);
        GlobalFree(format);
        auto end = std::chrono::steady_clock::now();
        freadSeconds += std::chrono::duration<double>(middle - start).count();
        loadSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["fread_ms"] = 1000 * freadSeconds / static_cast<double>(state.iterations());
    state.counters["load_ms"] = 1000 * loadSeconds / static_cast<double>(state.iterations());
    state.counters["ratio"] = freadSeconds > 0 ? loadSeconds / freadSeconds : 0;
}

}  // namespace

// Interleaved and repeated so that both see the same page cache and machine load; compare the means.
BENCHMARK(FreadWholeFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(WaveLoadWholeFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(LoadOverFreadRatio)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

BENCHMARK_MAIN();
