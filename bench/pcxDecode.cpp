// PCX decoding speed: 640 x 480 one-plane and three-plane pictures into a 16-bit page, against a page copy.
//   bench_pcxDecode --write-pictures=DIR   writes the two pictures as DIR/bench-8.pcx and DIR/bench-24.pcx
//   FENNIC_BENCH_PCX_DIR=DIR bench_pcxDecode   decodes those files (else it writes them to a temporary folder)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/benchFiles.h"
#include "gfx/fxPage.h"
#include "gfx/fxPixelFormat.h"
#include "image/fxPcxDecoder.h"
#include "image/fxPcxEncoder.h"
#include "image/fxPcxKernels.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Photo-like content: smooth areas with noise, so runs are short and literals common, as in real pictures.
std::uint32_t Noise(int x, int y)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

bool WritePictures(const std::string& dir)
{
    std::vector<BYTE> indices(kWidth * kHeight);
    std::vector<BYTE> rgb(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t n = Noise(x, y);
            const bool flat = (x / 80 + y / 60) % 3 == 0;
            indices[y * kWidth + x] = static_cast<BYTE>(flat ? (x / 80) * 31 : (x / 3 + y / 2 + (n & 3)));
            BYTE* p = &rgb[3 * (y * kWidth + x)];
            p[0] = static_cast<BYTE>(flat ? 200 : x * 255 / (kWidth - 1) + (n & 7));
            p[1] = static_cast<BYTE>(flat ? 120 : y * 255 / (kHeight - 1) + ((n >> 3) & 7));
            p[2] = static_cast<BYTE>(flat ? 40 : ((x + y) / 5) + ((n >> 6) & 7));
        }
    FxPcxPaletteEntry palette[256];
    for (int k = 0; k < 256; ++k) {
        palette[k].red = static_cast<BYTE>(k);
        palette[k].green = static_cast<BYTE>(255 - k);
        palette[k].blue = static_cast<BYTE>(k * 5);
    }
    FxPcxEncoder encoder;
    if (!encoder.EncodeIndexed((dir + "/bench-8.pcx").c_str(), indices.data(), kWidth, kHeight, palette) ||
        !encoder.EncodeRGB24((dir + "/bench-24.pcx").c_str(), rgb.data(), kWidth, kHeight)) {
        std::cerr << "bench_pcxDecode: " << encoder.GetError() << "\n";
        return false;
    }
    return true;
}

std::string g_dir;

void DecodeFile(benchmark::State& state, const char* name)
{
    FxPage page;
    page.Create(kWidth, kHeight, 16);
    const std::string path = g_dir + "/" + name;
    for (auto _ : state) {
        FxPcxDecoder decoder;
        if (decoder.DecodeFile(&page, path.c_str(), nullptr) != 1) {
            state.SkipWithError(("cannot decode " + path).c_str());
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

void DecodeMemory(benchmark::State& state, const char* name)
{
    fennic::bench::DecodePcxFromMemory(state, fennic::bench::ReadWholeFile(g_dir + "/" + name));
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

// The same with at most the given kernels, so that a processor without them is measured here too.
void DecodeMemoryWith(benchmark::State& state, const char* name, fennic::pcx::Kernels kernels)
{
    if (kernels > fennic::pcx::BestKernels()) {
        state.SkipWithError("this processor lacks these kernels");
        return;
    }
    fennic::pcx::UseKernels(kernels);
    DecodeMemory(state, name);
    fennic::pcx::UseKernels(fennic::pcx::BestKernels());
}

// Baseline: copying a whole 640 x 480 x 16 page once.
void PageCopy(benchmark::State& state)
{
    std::vector<BYTE> from(kWidth * kHeight * 2, 1), to(kWidth * kHeight * 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 2);
}

}  // namespace

BENCHMARK_CAPTURE(DecodeFile, OnePlane, "bench-8.pcx")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeFile, ThreePlanes, "bench-24.pcx")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemory, OnePlane, "bench-8.pcx")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemory, ThreePlanes, "bench-24.pcx")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemoryWith, OnePlane/Portable, "bench-8.pcx", fennic::pcx::Kernels::Portable)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemoryWith, OnePlane/Avx2, "bench-8.pcx", fennic::pcx::Kernels::Avx2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemoryWith, ThreePlanes/Portable, "bench-24.pcx", fennic::pcx::Kernels::Portable)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeMemoryWith, ThreePlanes/Avx2, "bench-24.pcx", fennic::pcx::Kernels::Avx2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PageCopy)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    FxInitPixelFormat(16, kWidth, 0xF800, 0x07E0, 0x001F);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--write-pictures=", 0) == 0)
            return WritePictures(arg.substr(17)) ? 0 : 1;
    }
    std::filesystem::path temporary;
    if (const char* dir = std::getenv("FENNIC_BENCH_PCX_DIR")) {
        g_dir = dir;
    } else {
        temporary = std::filesystem::temp_directory_path() / ("bench_pcxDecode." + std::to_string(::getpid()));
        std::filesystem::create_directories(temporary);
        g_dir = temporary.string();
        if (!WritePictures(g_dir))
            return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!temporary.empty())
        std::filesystem::remove_all(temporary);
    return 0;
}
