// The command line of lumivane-make-show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/showFormat.h"
#include "tools/makeshow/pictureConvert.h"

namespace makeshow {

const cli::Program& Program();

struct Options {
    std::vector<std::string> pictures;  // files and folders, in the order given
    std::string out;
    ConvertOptions convert;
    bool repeat = true;
    // The show: every picture given (at most maxPictures), each on for cycleSteps; or with classic the
    // 21 places of 87 steps.
    bool classic = false;
    int maxPictures = lumivane::kMaxPictures;
    int cycleSteps = lumivane::kClassicCycleSteps;
    std::string music;
    double musicSeconds = 0;  // 0: the whole music
    bool force = false;
    int jobs = 0;             // 0: one a processor
    std::uint64_t memory = 0; // bytes the jobs may take together; 0: from the machine's free memory
};

// Nothing when the tool should run; otherwise the exit code to return (help or version: 0, a bad command
// line, already reported: 2).
std::optional<int> ParseOptions(const std::vector<std::string>& arguments, Options& options);

// "#rrggbb", "rrggbb", "#rgb" or a name (black, white, grey or gray).
bool ParseColour(const std::string& text, lumivane::tools::Rgb& colour);

}  // namespace makeshow
