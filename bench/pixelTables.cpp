// Time to build the pixel layout and all three colour tables, against clearing the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/fxPixelFormat.h"

static void BM_InitPixelFormat565(benchmark::State& state)
{
    for (auto _ : state) {
        FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
        benchmark::DoNotOptimize(FxBlendTable[12345]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InitPixelFormat565)->Unit(benchmark::kMicrosecond);

static void BM_InitPixelFormat555(benchmark::State& state)
{
    for (auto _ : state) {
        FxInitPixelFormat(16, 640, 0x7C00, 0x03E0, 0x001F);
        benchmark::DoNotOptimize(FxBlendTable[12345]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InitPixelFormat555)->Unit(benchmark::kMicrosecond);

// Baseline: writing the same 2.3 MiB of tables with memset.
static void BM_BaselineMemset(benchmark::State& state)
{
    for (auto _ : state) {
        std::memset(FxBlendTable, static_cast<int>(state.iterations() & 0xFF), sizeof FxBlendTable);
        std::memset(FxSplitTable, 1, sizeof FxSplitTable);
        std::memset(FxJoinTable, 2, sizeof FxJoinTable);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineMemset)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
