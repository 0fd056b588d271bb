// Our PCX decoder and WAVE loader beside SDL2_image, libsndfile, SDL_LoadWAV and plain code, on the same files.
//   bench_peers --write-wave=PATH    writes the 50 MB WAVE file the loaders read
//   FENNIC_BENCH_PCX_DIR=DIR FENNIC_BENCH_WAVE=PATH bench_peers --benchmark_enable_random_interleaving=true
// DIR holds bench-8.pcx and bench-24.pcx (bench_pcxDecode --write-pictures=DIR). Every benchmark reports
// its min beside Google Benchmark's median; bench/peers.sh runs it and prints the ratios.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/benchFiles.h"
#include "gfx/fxPixelFormat.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

using fennic::bench::ReadWholeFile;

std::string g_pcxDir;
std::string g_wave;

const std::vector<unsigned char>& Picture(const char* name)
{
    static std::vector<unsigned char> pictures[2];
    std::vector<unsigned char>& picture = pictures[std::strcmp(name, "bench-8.pcx") == 0 ? 0 : 1];
    if (picture.empty())
        picture = ReadWholeFile(g_pcxDir + "/" + name);
    return picture;
}

void PcxOurs(benchmark::State& state, const char* name) { fennic::bench::DecodePcxFromMemory(state, Picture(name)); }

// SDL and SDL2_image are reached by name at run time, so that SDL's headers stay with the SDL backend.
// Only pointers pass through: the surface, the stream and the audio spec are opaque here.
struct SdlPeer {
    void* (*rwFromConstMem)(const void* data, int size) = nullptr;
    void* (*rwFromFile)(const char* path, const char* mode) = nullptr;
    void* (*imgLoadRw)(void* stream, int freeStream) = nullptr;
    void (*freeSurface)(void* surface) = nullptr;
    void* (*loadWavRw)(void* stream, int freeStream, void* spec, unsigned char** samples, unsigned* length) = nullptr;
    void (*freeWav)(unsigned char* samples) = nullptr;
    const char* (*getError)() = nullptr;
    bool ready = false;
};

template <typename Function>
bool Find(void* library, const char* name, Function* function)
{
    *function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return *function != nullptr;
}

const SdlPeer& Sdl()
{
    static const SdlPeer peer = [] {
        SdlPeer p;
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
        void* image = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW);
        p.ready = Find(sdl, "SDL_RWFromConstMem", &p.rwFromConstMem) && Find(sdl, "SDL_RWFromFile", &p.rwFromFile) &&
                  Find(sdl, "SDL_FreeSurface", &p.freeSurface) && Find(sdl, "SDL_LoadWAV_RW", &p.loadWavRw) &&
                  Find(sdl, "SDL_FreeWAV", &p.freeWav) && Find(sdl, "SDL_GetError", &p.getError) &&
                  Find(image, "IMG_Load_RW", &p.imgLoadRw);
        return p;
    }();
    return peer;
}

void PcxSdlImage(benchmark::State& state, const char* name)
{
    const SdlPeer& sdl = Sdl();
    if (!sdl.ready) {
        state.SkipWithError("SDL2_image cannot be loaded (Debian package libsdl2-image-2.0-0)");
        return;
    }
    const std::vector<unsigned char>& file = Picture(name);
    for (auto _ : state) {
        void* surface = sdl.imgLoadRw(sdl.rwFromConstMem(file.data(), static_cast<int>(file.size())), 1);
        if (!surface) {
            state.SkipWithError(sdl.getError());
            break;
        }
        benchmark::DoNotOptimize(surface);
        sdl.freeSurface(surface);
    }
}

// The plain loop: one byte at a time, runs filled value by value, 5-6-5 pixels joined with shifts.
void PlainDecode(const std::vector<unsigned char>& file, WORD* page, const WORD* palette, BYTE* planes)
{
    const int perLine = file[66] | file[67] << 8;
    const int lines = std::min((file[10] | file[11] << 8) - (file[6] | file[7] << 8) + 1, 480);
    const int planeCount = file[65];
    const unsigned char* p = file.data() + 128;
    const unsigned char* end = file.data() + file.size() - (planeCount == 1 ? 769 : 0);
    for (int y = 0; y < lines; ++y) {
        for (int plane = 0; plane < planeCount; ++plane) {
            BYTE* out = planes + plane * (perLine + 64);
            for (int x = 0; x < perLine && p + 1 < end;) {
                const unsigned char b = *p++;
                if (b >= 0xC0) {
                    const unsigned char v = *p++;
                    for (int count = b & 0x3F; count > 0; --count)
                        out[x++] = v;
                } else {
                    out[x++] = b;
                }
            }
        }
        WORD* row = page + y * 640;
        const BYTE* r = planes;
        const int width = std::min(perLine, 640);
        if (planeCount == 1) {
            for (int x = 0; x < width; ++x)
                row[x] = palette[r[x]];
        } else {
            const BYTE* g = r + perLine + 64;
            const BYTE* b = g + perLine + 64;
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<WORD>((r[x] >> 3) << 11 | (g[x] >> 2) << 5 | b[x] >> 3);
        }
    }
}

void PcxPlainLoop(benchmark::State& state, const char* name)
{
    const std::vector<unsigned char>& file = Picture(name);
    std::vector<WORD> page(640 * 480);
    std::vector<BYTE> planes(3 * (2048 + 64));
    WORD palette[256];
    const unsigned char* triples = file.data() + file.size() - 768;
    for (int k = 0; k < 256; ++k)
        palette[k] = static_cast<WORD>((triples[3 * k] >> 3) << 11 | (triples[3 * k + 1] >> 2) << 5 |
                                       triples[3 * k + 2] >> 3);
    for (auto _ : state) {
        PlainDecode(file, page.data(), palette, planes.data());
        benchmark::ClobberMemory();
    }
}

void WaveOurs(benchmark::State& state)
{
    for (auto _ : state) {
        UINT size = 0;
        WAVEFORMATEX* format = nullptr;
        BYTE* data = nullptr;
        if (WaveFileLoad(g_wave.c_str(), &size, nullptr, &format, &data) != 0) {
            state.SkipWithError("WaveFileLoad failed");
            break;
        }
        benchmark::DoNotOptimize(data);
        GlobalFree(data);
        GlobalFree(format);
    }
}

void WaveSndfile(benchmark::State& state)
{
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(g_wave.c_str(), SFM_READ, &info);
        auto* samples = file ? static_cast<short*>(std::malloc(sizeof(short) * static_cast<std::size_t>(
                                                                                  info.frames * info.channels)))
                             : nullptr;
        if (!samples || sf_readf_short(file, samples, info.frames) != info.frames) {
            state.SkipWithError("sf_readf_short failed");
            break;
        }
        benchmark::DoNotOptimize(samples);
        std::free(samples);
        sf_close(file);
    }
}

void WaveSdl(benchmark::State& state)
{
    const SdlPeer& sdl = Sdl();
    if (!sdl.ready) {
        state.SkipWithError("SDL2 cannot be loaded (Debian package libsdl2-2.0-0)");
        return;
    }
    for (auto _ : state) {
        alignas(8) unsigned char spec[64];  // room for SDL's audio spec, which only SDL reads
        unsigned char* samples = nullptr;
        unsigned length = 0;
        if (!sdl.loadWavRw(sdl.rwFromFile(g_wave.c_str(), "rb"), 1, spec, &samples, &length)) {
            state.SkipWithError(sdl.getError());
            break;
        }
        benchmark::DoNotOptimize(samples);
        sdl.freeWav(samples);
    }
}

// The floor: a fresh block and one fread of the whole file.
void WaveFread(benchmark::State& state)
{
    for (auto _ : state) {
        std::FILE* file = std::fopen(g_wave.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        auto* bytes = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
        if (!bytes || std::fread(bytes, 1, static_cast<std::size_t>(size), file) != static_cast<std::size_t>(size)) {
            state.SkipWithError("fread failed");
            break;
        }
        benchmark::DoNotOptimize(bytes);
        std::free(bytes);
        std::fclose(file);
    }
}

double Min(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

template <class Bench>
void Register(const std::string& name, Bench bench, benchmark::TimeUnit unit)
{
    benchmark::RegisterBenchmark(name.c_str(), bench)->Unit(unit)->ComputeStatistics("min", Min);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--write-wave=", 0) == 0)
            return fennic::bench::WriteLongWave(arg.substr(13)) ? 0 : 1;
    }
    const char* pcxDir = std::getenv("FENNIC_BENCH_PCX_DIR");
    const char* wave = std::getenv("FENNIC_BENCH_WAVE");
    if (!pcxDir || !wave) {
        std::fputs("bench_peers: set FENNIC_BENCH_PCX_DIR and FENNIC_BENCH_WAVE (bench/peers.sh does)\n", stderr);
        return 2;
    }
    g_pcxDir = pcxDir;
    g_wave = wave;
    FxInitPixelFormat(16, 640, 0xF800, 0x07E0, 0x001F);
    for (const auto& [kind, file] : {std::pair{"OnePlane", "bench-8.pcx"}, std::pair{"ThreePlanes", "bench-24.pcx"}}) {
        const std::string suffix = std::string("/") + kind;
        Register("PcxOurs" + suffix, [file](benchmark::State& s) { PcxOurs(s, file); }, benchmark::kMicrosecond);
        Register("PcxSdlImage" + suffix, [file](benchmark::State& s) { PcxSdlImage(s, file); },
                 benchmark::kMicrosecond);
        Register("PcxPlainLoop" + suffix, [file](benchmark::State& s) { PcxPlainLoop(s, file); },
                 benchmark::kMicrosecond);
    }
    Register("WaveOurs", WaveOurs, benchmark::kMillisecond);
    Register("WaveSndfile", WaveSndfile, benchmark::kMillisecond);
    Register("WaveSdlLoadWav", WaveSdl, benchmark::kMillisecond);
    Register("WaveFread", WaveFread, benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
