// The frames the show presents on the demo show's pictures and the sound it mixes meanwhile, and the main
// of a benchmark program built on them (the capture and export benchmarks).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/frameFiles.h"

namespace bench {

struct DemoRun {
    std::vector<FramePixels> frames;
    std::vector<std::int16_t> sound;  // 44100 Hz stereo, interleaved
};

// A scratch folder of this run, removed by RunHeadlessBenchmarks.
std::filesystem::path Scratch();

// The first `steps` steps of the demo show, made once by the demo tool (LUMIVANE_DEMO).
DemoRun RunDemo(int steps);

// The whole main of such a program: the headless backend, the benchmarks, the scratch folder removed.
int RunHeadlessBenchmarks(int argc, char** argv);

}  // namespace bench
