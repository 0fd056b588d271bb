// The show's command line: lumivane [options] [FOLDER].
#pragma once

#include <string>
#include <vector>

#include "common/cli.h"

struct ShowOptions {
    bool windowed = false;
    bool headless = false;
    bool trace = false;
    bool quiet = false;       // no notes about the folder's files, no progress line
    bool once = false;        // close after one full turn of the pictures
    bool noSound = false;     // a silent output in place of the sound device
    bool lowCpu = false;      // sleep through most of each step's wait (not headless)
    bool streamMusic = false;  // play bgm.wav from disk through a stream buffer instead of loading it whole
    long long steps = -1;     // frame steps before closing; -1 runs until closed
    std::string captureDir;   // headless only; empty for no capture
    bool overwrite = false;   // a capture may replace the frames and audio.wav of an earlier one
    std::string exportFile;   // headless only; empty for no video
    int exportWidth = 640;    // the video's picture size
    int exportHeight = 480;
    double exportFadeSeconds = 2;  // the music fades out over the video's last seconds; 0 for none
    unsigned char exportBackground[3] = {0, 0, 0};  // the bars around the picture, red, green, blue
    std::string exportWebDir;  // write the show as a web page into this folder instead of showing it
    std::string folder;       // where the pictures and the music are; empty for the working folder
};

enum class OptionsResult { Run, Help, Version, Completion, Error };

// Reads the arguments after the program name. On Error, *error holds a one-line reason.
OptionsResult ParseShowOptions(const std::vector<std::string>& arguments, ShowOptions* options, std::string* error);

// The show's name and version, for --version and its messages.
const cli::Program& ShowProgram();
// The text --help prints.
std::string ShowUsage();
// The bash completion script --bash-completion prints, from the same option table.
std::string ShowCompletion();
