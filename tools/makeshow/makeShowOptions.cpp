// Options of lumivane-make-show and its help text.
#include "tools/makeshow/makeShowOptions.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tools/makeshow/jobs.h"

namespace makeshow {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool ParseSeconds(const std::string& text, double& seconds)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return false;
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds <= 24 * 3600.0;
}

}  // namespace

bool ParseColour(const std::string& text, lumivane::tools::Rgb& colour)
{
    if (text == "black") {
        colour = {0, 0, 0};
        return true;
    }
    if (text == "white") {
        colour = {255, 255, 255};
        return true;
    }
    if (text == "grey" || text == "gray") {
        colour = {128, 128, 128};
        return true;
    }
    const std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    int digits[6];
    if (hex.size() == 3) {
        for (int i = 0; i < 3; ++i)
            digits[i * 2] = digits[i * 2 + 1] = HexDigit(hex[static_cast<std::size_t>(i)]);
    } else if (hex.size() == 6) {
        for (int i = 0; i < 6; ++i)
            digits[i] = HexDigit(hex[static_cast<std::size_t>(i)]);
    } else {
        return false;
    }
    for (int digit : digits) {
        if (digit < 0)
            return false;
    }
    colour.red = static_cast<std::uint8_t>(digits[0] * 16 + digits[1]);
    colour.green = static_cast<std::uint8_t>(digits[2] * 16 + digits[3]);
    colour.blue = static_cast<std::uint8_t>(digits[4] * 16 + digits[5]);
    return true;
}

const cli::Program& Program()
{
    static const cli::Program program{"lumivane-make-show", cli::ProjectVersion()};
    return program;
}

std::optional<int> ParseOptions(const std::vector<std::string>& arguments, Options& options)
{
    bool fill = false, noDither = false, noRepeat = false;
    long long jobs = 0;
    cli::Parser parser(
        Program(), "[options] PICTURE... --out FOLDER",
        "Makes a show that lumivane runs from photos and a music file: one picture s00.pcx, s01.pcx, ...\n"
        "(640 x 480) for each photo given, bgm.wav (16-bit stereo, 44100 Hz) and, when the show is not\n"
        "the classic one of 21 pictures at 4.35 s, a show.ini with its length and pace, in FOLDER.\n"
        "A PICTURE may be a folder: its pictures are taken in natural name order (img2 before img10).\n"
        "Pictures: PNG, JPEG, WebP, TIFF (set upright from their orientation), SVG, BMP, GIF (first\n"
        "frame), TGA, PNM, PCX and the other kinds that FFmpeg reads (QOI, PSD, JPEG 2000, OpenEXR, ...);\n"
        "one that cannot be read is named and skipped.\n");
    parser.Value("--out", "FOLDER", "the folder to write the show into (made if missing)", cli::Text(&options.out));
    parser.Flag("--fill",
                "scale each picture to cover the frame, cutting off the overflow\n"
                "(default: fit it whole, centred between bars)",
                &fill);
    parser.Value("--background", "COLOUR",
                 "the bars and what shows through transparent parts: #rrggbb,\n"
                 "black, white or grey (default: black)",
                 [&](const std::string& value, std::string* error) {
                     if (ParseColour(value, options.convert.background))
                         return true;
                     *error = "a colour such as #1a2b3c, black or white, not \"" + value + "\"";
                     return false;
                 });
    parser.Flag("--no-dither", "no dithering to the display's 16-bit colour levels", &noDither);
    double secondsPerPicture = 0;
    long long maxPictures = 0;
    parser.Value("--seconds-per-picture", "S",
                 "how long each picture is on, its wipe included: 1 to 3600 s in\n"
                 "steps of 0.05 (default: 4.35)",
                 [&](const std::string& value, std::string* error) {
                     if (ParseSeconds(value, secondsPerPicture) && lumivane::CycleStepsForSeconds(secondsPerPicture))
                         return true;
                     *error = "a number of seconds from 1 to 3600, not \"" + value + "\"";
                     return false;
                 });
    parser.Value("--max-pictures", "N", "use at most the first N pictures that can be read (1 to 10000)",
                 cli::WholeNumber(&maxPictures, lumivane::kMinPictures, lumivane::kMaxPictures));
    parser.Flag("--classic",
                "the classic show: 21 places of 4.35 s; fewer pictures are repeated\n"
                "in order to fill them, of more the first 21 are used",
                &options.classic);
    parser.Flag("--no-repeat", "with --classic: leave the places beyond the pictures empty", &noRepeat);
    parser.Value("--music", "FILE",
                 "the music: any sound FFmpeg reads (WAVE, FLAC, Ogg, Opus, MP3, M4A, WMA, MOD, ...)\n"
                 "(default: silence as long as one cycle of each picture)",
                 cli::Text(&options.music));
    parser.Value("--music-seconds", "N", "trim the music to N seconds and fade out its end",
                 [&](const std::string& value, std::string* error) {
                     if (ParseSeconds(value, options.musicSeconds))
                         return true;
                     *error = "a number of seconds above 0 (at most a day), not \"" + value + "\"";
                     return false;
                 });
    parser.Flag("--force", "replace the show files of an existing show in FOLDER", &options.force);
    parser.Value("--jobs", "N", "pictures converted at once (default: one a processor, or all of them when there are at most twice as many)",
                 cli::WholeNumber(&jobs, 1, 1024));
    parser.Value("--memory", "SIZE",
                 "the memory the pictures being converted may take together, such as\n"
                 "512M or 2G; a picture waits until it fits (default: half the free memory)",
                 [&](const std::string& value, std::string* error) {
                     if (ParseMemorySize(value, options.memory))
                         return true;
                     *error = "a size of at least 1M, such as 512M or 2G, not \"" + value + "\"";
                     return false;
                 });
    parser.Positional("PICTURE", 0, SIZE_MAX, &options.pictures);
    parser.Epilogue("Exit codes: 0 done, 1 nothing usable or a file could not be written, 2 a bad command line.\n");
    if (auto code = parser.Parse(arguments))
        return code;
    if (options.out.empty())
        return cli::BadUsage(Program(), "--out FOLDER is needed: the folder the show is written into");
    if (options.pictures.empty())
        return cli::BadUsage(Program(), "no PICTURE given: name picture files or folders of pictures");
    if (options.classic && (secondsPerPicture > 0 || maxPictures > 0))
        return cli::BadUsage(Program(), std::string(secondsPerPicture > 0 ? "--seconds-per-picture" : "--max-pictures") +
                                            " sets another show than --classic; give one of them");
    if (secondsPerPicture > 0)
        options.cycleSteps = lumivane::CycleStepsForSeconds(secondsPerPicture);
    if (maxPictures > 0)
        options.maxPictures = static_cast<int>(maxPictures);
    options.convert.mode = fill ? lumivane::tools::FitMode::Fill : lumivane::tools::FitMode::Fit;
    options.convert.dither = !noDither;
    options.repeat = !noRepeat;
    options.jobs = static_cast<int>(jobs);
    return std::nullopt;
}

}  // namespace makeshow
