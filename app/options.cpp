// The show's command line on the shared parser: its option table, its value readers and its checks.
#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

const cli::Program& ShowProgram()
{
    static const cli::Program program{"lumivane", cli::ProjectVersion()};
    return program;
}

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

cli::ValueTaker Steps(long long* steps)
{
    return [steps](const std::string& value, std::string* error) {
        if (ParseCount(value, steps))
            return true;
        *error = "a whole number of 0 or more, not \"" + value + "\"";
        return false;
    };
}

cli::ValueTaker Name(std::string* target, const char* what)
{
    return [target, what](const std::string& value, std::string* error) {
        if (value.empty()) {
            *error = what;
            return false;
        }
        *target = value;
        return true;
    };
}

cli::ValueTaker Size(ShowOptions* options, bool* given)
{
    return [options, given](const std::string& value, std::string* error) {
        if (!ParseSize(value, &options->exportWidth, &options->exportHeight)) {
            *error = "WIDTHxHEIGHT (such as 1280x960), not \"" + value + "\"";
            return false;
        }
        *given = true;
        return true;
    };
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

cli::ValueTaker Colour(unsigned char* rgb, bool* given)
{
    return [rgb, given](const std::string& value, std::string* error) {
        if (!ParseColour(value, rgb)) {
            *error = "a colour as six hexadecimal digits RRGGBB, not \"" + value + "\"";
            return false;
        }
        *given = true;
        return true;
    };
}

cli::ValueTaker Seconds(double* seconds, bool* given)
{
    return [seconds, given](const std::string& value, std::string* error) {
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || errno != 0 || !(parsed >= 0 && parsed <= 3600)) {
            *error = "seconds from 0 to 3600 (0: no fade), not \"" + value + "\"";
            return false;
        }
        *seconds = parsed;
        *given = true;
        return true;
    };
}

// What the parser fills besides the options themselves.
struct Extra {
    std::vector<std::string> folders;
    bool exportSized = false;
};

// The option table: the order here is the order of --help. A new option is one more line.
cli::Parser ShowParser(ShowOptions* o, Extra* extra)
{
    cli::Parser parser(ShowProgram(), "[options] [FOLDER]",
                       "Shows s00.pcx to s20.pcx with the music bgm.wav from FOLDER (default: the working folder);\n"
                       "a show.ini there gives another number of pictures and their pace.\n"
                       "Escape or q ends the show (Ctrl+C when it runs headless).\n"
                       "Keys: Space pauses and resumes (the picture held, the music paused); Right brings in the next\n"
                       "picture with its wipe, Left the one before; Escape or q ends the show.\n");
    parser.Flag("--windowed", "show in a window instead of full screen", &o->windowed);
    parser.Flag("--headless", "run without a display or sound card (virtual time, as fast as possible)", &o->headless);
    parser.Value("--steps", "N", "close after N frame steps, as Escape would", Steps(&o->steps),
                 "a number of frame steps");
    parser.Value("--capture", "DIR",
                 "headless: write every frame as DIR/frame-NNNNN.png and the sound as DIR/audio.wav",
                 Name(&o->captureDir, "a folder name"), "a folder to write the frames and the sound into");
    parser.Flag("--overwrite", "let --capture replace the frames and audio.wav of an earlier capture", &o->overwrite);
    parser.Value("--export", "FILE", "headless: the show as one video with its sound (.mp4, .mkv or .webm)",
                 Name(&o->exportFile, "a video file name"), "a video file name (.mp4, .mkv or .webm)");
    parser.Value("--export-size", "SIZE",
                 "the video's size as WxH (default 640x480): the picture keeps its shape between bars",
                 Size(o, &extra->exportSized), "a size WxH such as 1280x960");
    parser.Value("--export-background", "RRGGBB", "the colour of the bars around the picture (default 000000, black)",
                 Colour(o->exportBackground, &extra->exportSized), "a colour RRGGBB such as 202020");
    parser.Value("--export-fade", "S", "the music fades out over the video's last S seconds (default 2; 0: no fade)",
                 Seconds(&o->exportFadeSeconds, &extra->exportSized), "a number of seconds");
    parser.Value("--export-web", "DIR",
                 "write the show as a web page (index.html, .js, .wasm and the show's files) into DIR",
                 Name(&o->exportWebDir, "a folder name"), "a folder to write the web page into");
    parser.Flag("--stream-music", "play bgm.wav from disk as it goes instead of loading it whole, for long music",
                &o->streamMusic);
    parser.Flag("--trace", "print the library's trace lines on stderr", &o->trace);
    parser.Flag("--quiet", "say nothing about missing or unreadable pictures, and show no progress line", &o->quiet);
    parser.Flag("--once",
                "close after one turn: the black first cycle and each picture once\n"
                "(1914 steps for the classic 21 pictures)",
                &o->once);
    parser.Flag("--no-sound", "play into a silent output instead of the sound device (timing and fades unchanged)",
                &o->noSound);
    parser.Flag("--low-cpu",
                "sleep through most of each 50 ms step instead of keeping a processor busy\n"
                "(steps stay 50 ms; headless runs are not changed by it)",
                &o->lowCpu);
    // The folder count is checked below, to name both folders.
    parser.Positional("FOLDER", 0, std::numeric_limits<std::size_t>::max(), &extra->folders);
    parser.Epilogue("The backend is chosen with --headless or FENNIC_BACKEND=headless|sdl; without either, SDL is used\n"
                    "when a display can be opened.\n");
    parser.NameWidth(14);
    return parser;
}

}  // namespace

OptionsResult ParseShowOptions(const std::vector<std::string>& arguments, ShowOptions* options, std::string* error)
{
    *options = ShowOptions();
    Extra extra;
    const cli::Parser::Outcome outcome = ShowParser(options, &extra).Read(arguments);
    switch (outcome.kind) {
    case cli::Parser::Outcome::Help:
        return OptionsResult::Help;
    case cli::Parser::Outcome::Version:
        return OptionsResult::Version;
    case cli::Parser::Outcome::CompletionScript:
        return OptionsResult::Completion;
    case cli::Parser::Outcome::Error:
        *error = outcome.error;
        return OptionsResult::Error;
    case cli::Parser::Outcome::Run:
        break;
    }
    if (extra.folders.size() > 1) {
        *error = "only one folder can be shown (got \"" + extra.folders[0] + "\" and \"" + extra.folders[1] + "\")";
        return OptionsResult::Error;
    }
    if (!extra.folders.empty())
        options->folder = extra.folders[0];
    if (extra.exportSized && options->exportFile.empty()) {
        *error = "--export-size, --export-background and --export-fade shape the video of --export; give --export FILE too";
        return OptionsResult::Error;
    }
    return OptionsResult::Run;
}

std::string ShowUsage()
{
    ShowOptions options;
    Extra extra;
    return ShowParser(&options, &extra).Help();
}

std::string ShowCompletion()
{
    ShowOptions options;
    Extra extra;
    return ShowParser(&options, &extra).Completion();
}

