// lumivane-orbit's command line: its options in one table, which --help and the completion are made from.
#pragma once

#include <optional>
#include <string>

namespace orbit {

struct Option {
    const char* name;
    const char* placeholder;  // the value's name in --help, null for a switch
    const char* help;
};

constexpr const char* kProgramName = "lumivane-orbit";
constexpr const char* kArgument = "WAVE";  // the one optional argument
constexpr Option kOptions[] = {
    {"--seconds", "N", "how long one orbit takes (default 8, at most 3600)"},
    {"--out", "FILE",
     "write the mix to FILE (44100 Hz 16-bit stereo WAVE) instead of playing it;\n"
     "made without a sound card, on virtual time"},
    {"--help", nullptr, "print this help"},
    {"--version", nullptr, "print the version"},
};

constexpr double kDefaultSeconds = 8.0;
constexpr double kMostSeconds = 3600.0;

struct Settings {
    std::string wave;  // empty: the program makes a tone of its own
    std::string out;   // empty: play on the sound device
    double seconds = kDefaultSeconds;
};

// Reads the command line. Nothing when the program should run; otherwise the exit code to return at once
// (0 after --help or --version, 2 after reporting a bad command line on stderr).
std::optional<int> ParseArguments(int argc, char** argv, const std::string& version, Settings* settings);

}  // namespace orbit
