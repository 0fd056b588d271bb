// lumivane-orbit's command line: --seconds N, --out FILE, one optional WAVE, --help and --version.
#include "orbitOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "orbitPath.h"

namespace orbit {
namespace {

int Usage(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgramName, message.c_str(),
                 kProgramName);
    return 2;
}

int Help()
{
    std::printf("Usage: %s [%s] [--seconds N] [--out FILE.wav]\n"
                "Plays WAVE (PCM, 8 or 16 bits, mono or stereo; stereo is mixed to mono) as a 3D sound that\n"
                "goes once around the listener in N seconds: from %.1f m on the right round in front to\n"
                "%.1f m on the left, then behind and back past the right ear, so that the distance, the\n"
                "direction and the Doppler shift can all be heard. Without WAVE it plays a tone of its own.\n"
                "\nOptions:\n",
                kProgramName, kArgument, kNearest, kFarthest);
    // The help of each option starts two places right of the longest "--name VALUE", in column 16 at least.
    auto left = [](const Option& option) {
        return std::string(option.name) + (option.placeholder ? std::string(" ") + option.placeholder : "");
    };
    std::size_t column = 16;
    for (const Option& option : kOptions)
        column = std::max(column, left(option).size() + 4);
    for (const Option& option : kOptions) {
        std::string text = "  " + left(option);
        text.resize(column, ' ');
        std::string help = option.help;
        for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(column, ' '));
        std::printf("%s%s\n", text.c_str(), help.c_str());
    }
    return 0;
}

// A number of seconds above 0 and at most kMostSeconds, with a fraction if need be ("2.5").
bool TakeSeconds(const std::string& value, double* seconds)
{
    char* end = nullptr;
    errno = 0;
    const double parsed = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
    if (value.empty() || errno != 0 || *end != '\0' || !(parsed > 0.0) || parsed > kMostSeconds)
        return false;
    *seconds = parsed;
    return true;
}

}  // namespace

std::optional<int> ParseArguments(int argc, char** argv, const std::string& version, Settings* settings)
{
    bool haveWave = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.size() < 2 || argument[0] != '-') {
            if (haveWave)
                return Usage("\"" + argument + "\" is one argument too many (at most 1 WAVE)");
            settings->wave = argument;
            haveWave = true;
            continue;
        }
        std::string name = argument, value;
        const std::size_t equals = argument.find('=');
        const bool hasValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
        if (hasValue) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (name == "--help" || name == "-h" || name == "--version") {
            if (hasValue)
                return Usage(name + " takes no value");
            if (name == "--version")
                std::printf("%s %s\n", kProgramName, version.c_str());
            return name == "--version" ? 0 : Help();
        }
        if (name != "--seconds" && name != "--out")
            return Usage("unknown option \"" + name + "\"");
        const char* placeholder = name == "--seconds" ? "N" : "FILE";
        if (!hasValue) {
            if (i + 1 >= argc)
                return Usage(name + " needs " + placeholder);
            value = argv[++i];
        }
        if (name == "--out") {
            if (value.empty())
                return Usage("--out needs a value that is not empty");
            settings->out = value;
        } else if (!TakeSeconds(value, &settings->seconds)) {
            return Usage("--seconds needs a number of seconds above 0 and at most 3600, not \"" + value + "\"");
        }
    }
    return std::nullopt;
}

}  // namespace orbit
