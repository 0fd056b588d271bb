// Fuzz target: the show's report on its folder, with the input as bgm.wav and as s00.pcx: the music's
// description and the pictures' reasons must come back for any bytes, each picture said at most once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/folderReport.h"
#include "fuzz/fuzzScratch.h"

namespace {

fennic::fuzz::Scratch& TheScratch()
{
    static fennic::fuzz::Scratch scratch("bgm.wav", "s00.pcx");
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fennic::fuzz::Scratch& scratch = TheScratch();
    scratch.WriteInput(data, size);
    scratch.WriteOutput(data, size);  // the same bytes as the first picture: the output file is s00.pcx
    const std::string problem = MusicProblem(scratch.input);
    if (problem.find('\n') != std::string::npos)
        std::abort();
    const std::string folder = scratch.input.substr(0, scratch.input.rfind('/'));
    const std::vector<std::string> problems = PictureProblems(folder);
    // s01.pcx to s20.pcx are missing; s00.pcx is said once, or not at all when it can be shown.
    if (problems.size() < 20 || problems.size() > 21 || problems.back().rfind("s20.pcx is missing", 0) != 0)
        std::abort();
    for (const std::string& line : problems)
        if (line.empty() || line.find('\n') != std::string::npos)
            std::abort();
    return 0;
}
