// The show's format and its format file.
#include "common/showFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/win32/fileSystem.h"

namespace lumivane {

namespace {

// A format file holds two short lines; anything much longer is not one.
constexpr std::size_t kMaxFormatBytes = 4096;

constexpr std::string_view kPicturesKey = "pictures";
constexpr std::string_view kStepsKey = "steps-per-picture";

std::string_view Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole number of at most nine digits within [low, high].
bool ParseWhole(std::string_view text, int low, int high, int& value)
{
    if (text.empty() || text.size() > 9)
        return false;
    int parsed = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

std::string Shown(std::string_view text)
{
    constexpr std::size_t kLongest = 40;
    std::string shown(text.substr(0, kLongest));
    if (text.size() > kLongest)
        shown += "...";
    return "\"" + shown + "\"";
}

}  // namespace

int ShowFormat::WipeSteps() const
{
    return std::min(kClassicWipeSteps, cycleSteps * kClassicWipeSteps / kClassicCycleSteps);
}

int ShowFormat::MusicRestartStep() const
{
    return std::min(kClassicMusicRestartStep, cycleSteps * kClassicMusicRestartStep / kClassicCycleSteps);
}

int ShowFormat::NameDigits() const
{
    int digits = 1;
    for (int largest = pictures - 1; largest >= 10; largest /= 10)
        ++digits;
    return std::max(2, digits);
}

std::string ShowFormat::PictureName(int number) const
{
    char name[32];
    std::snprintf(name, sizeof name, "s%0*d.pcx", NameDigits(), number);
    return name;
}

std::string ShowFormat::PictureRange() const
{
    return pictures == 1 ? PictureName(0) : PictureName(0) + " to " + PictureName(pictures - 1);
}

int CycleStepsForSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double steps = std::round(seconds * 1000.0 / kStepMs);
    if (steps < kMinCycleSteps || steps > kMaxCycleSteps)
        return 0;
    return static_cast<int>(steps);
}

bool ParseShowFormat(std::string_view text, ShowFormat& format, std::string& error)
{
    if (text.size() > kMaxFormatBytes) {
        error = "it is longer than " + std::to_string(kMaxFormatBytes) + " bytes, too long for a format file";
        return false;
    }
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || (byte < 0x20 && c != '\n' && c != '\r' && c != '\t') || byte == 0x7f) {
            error = "it is not a text file";
            return false;
        }
    }
    ShowFormat read;
    bool picturesGiven = false, stepsGiven = false;
    int lineNumber = 0;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line.empty() || line.front() == '#' || line.front() == ';' || line == "[show]")
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            error = where + Shown(line) + " is not a setting (NAME = VALUE)";
            return false;
        }
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key == kPicturesKey) {
            if (picturesGiven) {
                error = where + "pictures is given twice";
                return false;
            }
            if (!ParseWhole(value, kMinPictures, kMaxPictures, read.pictures)) {
                error = where + "pictures must be a whole number from " + std::to_string(kMinPictures) + " to " +
                        std::to_string(kMaxPictures) + ", not " + Shown(value);
                return false;
            }
            picturesGiven = true;
        } else if (key == kStepsKey) {
            if (stepsGiven) {
                error = where + "steps-per-picture is given twice";
                return false;
            }
            if (!ParseWhole(value, kMinCycleSteps, kMaxCycleSteps, read.cycleSteps)) {
                error = where + "steps-per-picture must be a whole number of " + std::to_string(kStepMs) +
                        " ms steps from " + std::to_string(kMinCycleSteps) + " to " + std::to_string(kMaxCycleSteps) +
                        ", not " + Shown(value);
                return false;
            }
            stepsGiven = true;
        } else {
            error = where + "unknown setting " + Shown(key) + " (the settings are pictures and steps-per-picture)";
            return false;
        }
    }
    if (!picturesGiven) {
        error = "it gives no number of pictures (a line such as \"pictures = 21\" is needed)";
        return false;
    }
    format = read;
    return true;
}

FormatFile ReadShowFormat(const std::string& folder, ShowFormat& format, std::string& error)
{
    const std::string named = folder.empty() ? kFormatFile : (std::filesystem::path(folder) / kFormatFile).string();
    const std::string path = fennic::win32::ResolveNameCase(named);
    const std::string where = std::string(kFormatFile) + " in " +
                              (folder.empty() ? std::string("the working folder") : "the folder \"" + folder + "\"");
    const std::string mend = "; mend it, or remove it to show the classic " + std::to_string(kClassicPictures) +
                             " pictures";
    int openError = 0;
    const int fd = fennic::win32::OpenRegularFile(path.c_str(), O_RDONLY, &openError);
    if (fd < 0) {
        if (openError == ENOENT || openError == ENOTDIR)
            return FormatFile::None;
        error = where + " cannot be read (" + std::strerror(openError) + ")" + mend;
        return FormatFile::Bad;
    }
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int readError = errno;
            ::close(fd);
            error = where + " cannot be read (" + std::strerror(readError) + ")" + mend;
            return FormatFile::Bad;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > kMaxFormatBytes)
            break;  // enough to say it is too long
    }
    ::close(fd);
    std::string why;
    if (!ParseShowFormat(text, format, why)) {
        error = where + " cannot be used: " + why + mend;
        return FormatFile::Bad;
    }
    return FormatFile::Read;
}

std::string ShowFormatText(const ShowFormat& format)
{
    return "# The show in this folder: " + std::to_string(format.pictures) + " pictures " + format.PictureRange() +
           ", each on for " + std::to_string(format.cycleSteps) + " steps of " + std::to_string(kStepMs) +
           " ms.\n" + std::string(kPicturesKey) + " = " + std::to_string(format.pictures) + "\n" +
           std::string(kStepsKey) + " = " + std::to_string(format.cycleSteps) + "\n";
}

}  // namespace lumivane
