// Parsing of the show's command line.
#include "app/options.h"

#include <cerrno>
#include <cstdlib>

#ifndef LUMIVANE_VERSION
#define LUMIVANE_VERSION "0.0.0"
#endif

namespace {

bool ParseCount(const std::string& text, long long* value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 0)
        return false;
    *value = parsed;
    return true;
}

// WIDTHxHEIGHT, each a whole number; the range is checked with the video's other settings.
bool ParseSize(const std::string& text, int* width, int* height)
{
    const std::size_t x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !ParseCount(text.substr(0, x), &w) || !ParseCount(text.substr(x + 1), &h) ||
        w > 1 << 20 || h > 1 << 20)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// RRGGBB or #RRGGBB, six hexadecimal digits.
bool ParseColour(const std::string& text, unsigned char* rgb)
{
    const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<unsigned char>(std::stoi(digits.substr(2 * k, 2), nullptr, 16));
    return true;
}

}  // namespace

OptionsResult ParseShowOptions(const std::vector<std::string>& arguments, ShowOptions* options, std::string* error)
{
    *options = ShowOptions();
    bool folderGiven = false;
    bool optionsEnded = false;
    bool exportSized = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::string value;
        bool hasValue = false;
        if (!optionsEnded && argument.rfind("--", 0) == 0) {
            std::size_t equals = argument.find('=');
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
                argument = argument.substr(0, equals);
                hasValue = true;
            }
        }
        auto takeValue = [&](const char* what) -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size()) {
                *error = argument + " needs " + what;
                return false;
            }
            value = arguments[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (hasValue)
                *error = argument + " takes no value";
            return !hasValue;
        };

        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (folderGiven) {
                *error = "only one folder can be shown (got \"" + options->folder + "\" and \"" + argument + "\")";
                return OptionsResult::Error;
            }
            options->folder = argument;
            folderGiven = true;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            if (!noValue())
                return OptionsResult::Error;
            return OptionsResult::Help;
        } else if (argument == "--version") {
            if (!noValue())
                return OptionsResult::Error;
            return OptionsResult::Version;
        } else if (argument == "--windowed") {
            if (!noValue())
                return OptionsResult::Error;
            options->windowed = true;
        } else if (argument == "--headless") {
            if (!noValue())
                return OptionsResult::Error;
            options->headless = true;
        } else if (argument == "--trace") {
            if (!noValue())
                return OptionsResult::Error;
            options->trace = true;
        } else if (argument == "--quiet") {
            if (!noValue())
                return OptionsResult::Error;
            options->quiet = true;
        } else if (argument == "--once") {
            if (!noValue())
                return OptionsResult::Error;
            options->once = true;
        } else if (argument == "--no-sound") {
            if (!noValue())
                return OptionsResult::Error;
            options->noSound = true;
        } else if (argument == "--low-cpu") {
            if (!noValue())
                return OptionsResult::Error;
            options->lowCpu = true;
        } else if (argument == "--stream-music") {
            if (!noValue())
                return OptionsResult::Error;
            options->streamMusic = true;
        } else if (argument == "--steps") {
            if (!takeValue("a number of frame steps"))
                return OptionsResult::Error;
            if (!ParseCount(value, &options->steps)) {
                *error = "--steps needs a whole number of 0 or more, not \"" + value + "\"";
                return OptionsResult::Error;
            }
        } else if (argument == "--capture") {
            if (!takeValue("a folder to write the frames and the sound into"))
                return OptionsResult::Error;
            if (value.empty()) {
                *error = "--capture needs a folder name";
                return OptionsResult::Error;
            }
            options->captureDir = value;
        } else if (argument == "--overwrite") {
            if (!noValue())
                return OptionsResult::Error;
            options->overwrite = true;
        } else if (argument == "--export") {
            if (!takeValue("a video file name (.mp4, .mkv or .webm)"))
                return OptionsResult::Error;
            if (value.empty()) {
                *error = "--export needs a video file name";
                return OptionsResult::Error;
            }
            options->exportFile = value;
        } else if (argument == "--export-size") {
            if (!takeValue("a size WxH such as 1280x960"))
                return OptionsResult::Error;
            if (!ParseSize(value, &options->exportWidth, &options->exportHeight)) {
                *error = "--export-size needs WIDTHxHEIGHT (such as 1280x960), not \"" + value + "\"";
                return OptionsResult::Error;
            }
            exportSized = true;
        } else if (argument == "--export-fade") {
            if (!takeValue("a number of seconds"))
                return OptionsResult::Error;
            char* end = nullptr;
            errno = 0;
            const double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || errno != 0 || !(seconds >= 0 && seconds <= 3600)) {
                *error = "--export-fade needs seconds from 0 to 3600 (0: no fade), not \"" + value + "\"";
                return OptionsResult::Error;
            }
            options->exportFadeSeconds = seconds;
            exportSized = true;
        } else if (argument == "--export-background") {
            if (!takeValue("a colour RRGGBB such as 202020"))
                return OptionsResult::Error;
            if (!ParseColour(value, options->exportBackground)) {
                *error = "--export-background needs a colour as six hexadecimal digits RRGGBB, not \"" + value + "\"";
                return OptionsResult::Error;
            }
            exportSized = true;
        } else {
            *error = "unknown option \"" + argument + "\"";
            return OptionsResult::Error;
        }
    }
    if (exportSized && options->exportFile.empty()) {
        *error = "--export-size, --export-fade and --export-background shape the video of --export; give --export FILE too";
        return OptionsResult::Error;
    }
    return OptionsResult::Run;
}

std::string ShowUsage()
{
    return "Usage: lumivane [options] [FOLDER]\n"
           "Shows s00.pcx to s20.pcx with the music bgm.wav from FOLDER (default: the working folder);\n"
           "a show.ini there gives another number of pictures and their pace.\n"
           "Escape or q ends the show (Ctrl+C when it runs headless).\n"
           "\n"
           "Options:\n"
           "  --windowed      show in a window instead of full screen\n"
           "  --headless      run without a display or sound card (virtual time, as fast as possible)\n"
           "  --steps N       close after N frame steps, as Escape would\n"
           "  --capture DIR   headless: write every frame as DIR/frame-NNNNN.png and the sound as DIR/audio.wav\n"
           "  --overwrite     let --capture replace the frames and audio.wav of an earlier capture\n"
           "  --export FILE   headless: the show as one video with its sound (.mp4, .mkv or .webm)\n"
           "  --export-size SIZE  the video's size as WxH (default 640x480); the picture keeps its shape, with bars,\n"
           "                  and whole multiples of 640x480 stay sharp\n"
           "  --export-background RRGGBB  the colour of those bars (default 000000, black)\n"
           "  --export-fade S the music fades out over the video's last S seconds (default 2; 0: no fade)\n"
           "  --stream-music  play bgm.wav from disk as it goes instead of loading it whole, for long music\n"
           "  --trace         print the library's trace lines on stderr\n"
           "  --quiet         say nothing about missing or unreadable pictures, and show no progress line\n"
           "  --once          close after one turn: the black first cycle and each picture once\n"
           "                  (1914 steps for the classic 21 pictures)\n"
           "  --no-sound      play into a silent output instead of the sound device (timing and fades unchanged)\n"
           "  --low-cpu       sleep through most of each 50 ms step instead of keeping a processor busy\n"
           "                  (steps stay 50 ms; headless runs are not changed by it)\n"
           "  --help          print this help\n"
           "  --version       print the version\n"
           "\n"
           "The backend is chosen with --headless or FENNIC_BACKEND=headless|sdl; without either, SDL is used\n"
           "when a display can be opened.\n";
}

std::string ShowVersion() { return "lumivane " LUMIVANE_VERSION "\n"; }
