// The show's format: how many pictures, their file names, the steps of a picture's cycle and of a turn,
// the music's name, and the small format file (show.ini) that a folder may carry for another show.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumivane {

// One frame step lasts at least this long.
constexpr int kStepMs = 50;

// The classic show: 21 pictures s00.pcx to s20.pcx, each on for 87 steps (60 of wipe, 27 of hold).
constexpr int kClassicPictures = 21;
constexpr int kClassicCycleSteps = 87;
constexpr int kClassicWipeSteps = 60;
// In the cycles that bring in the first and the last picture the music fades out until this step,
// starts again from its beginning at it, and fades back in after it.
constexpr int kClassicMusicRestartStep = 30;

// What a format file may ask for.
constexpr int kMinPictures = 1;
constexpr int kMaxPictures = 10000;
constexpr int kMinCycleSteps = 20;     // 1 s a picture
constexpr int kMaxCycleSteps = 72000;  // 1 hour a picture

inline constexpr const char* kMusicFile = "bgm.wav";
inline constexpr const char* kFormatFile = "show.ini";

struct ShowFormat {
    int pictures = kClassicPictures;
    int cycleSteps = kClassicCycleSteps;  // steps from the start of one picture's wipe to the next one's

    bool IsClassic() const { return pictures == kClassicPictures && cycleSteps == kClassicCycleSteps; }

    // Steps of a cycle's wipe: 60, or for cycles shorter than the classic one the classic share of them.
    int WipeSteps() const;
    // The step of the music's restart in the cycles that adjust it: 30, or the classic share of a shorter cycle.
    int MusicRestartStep() const;
    // The cycle's last step, after whose hold the next picture is read.
    int LoadStep() const { return cycleSteps - 1; }

    // A turn: the black first cycle and one cycle for each picture, so that every picture is shown once
    // (1914 steps in the classic show). --once, captures and videos last one turn unless told otherwise.
    long long TurnSteps() const { return static_cast<long long>(pictures + 1) * cycleSteps; }
    // After the black first cycle the show repeats every this many steps (one cycle a picture); the music
    // is restarted once in each, so a song of this length plays through exactly once.
    long long RepeatSteps() const { return static_cast<long long>(pictures) * cycleSteps; }
    double CycleSeconds() const { return cycleSteps * (kStepMs / 1000.0); }
    double RepeatSeconds() const { return static_cast<double>(RepeatSteps()) * (kStepMs / 1000.0); }

    // The step (from 0) of the last frame that shows picture k whole: the last step of the cycle after
    // the one that read it.
    long long WholeStep(int picture) const
    {
        return static_cast<long long>(picture + 1) * cycleSteps + cycleSteps - 1;
    }

    // Digits of a picture number in its file name: 2, or as many as the largest number needs.
    int NameDigits() const;
    // "s00.pcx", or "s0000.pcx" in a show of more than 1000 pictures.
    std::string PictureName(int number) const;
    // "s00.pcx to s20.pcx".
    std::string PictureRange() const;
};

// The steps a picture is on for a time in seconds (rounded to whole steps), or 0 when outside the range a
// format file may give.
int CycleStepsForSeconds(double seconds);

// Reads the text of a format file. False with a one-line reason (naming the line) when it is not one.
bool ParseShowFormat(std::string_view text, ShowFormat& format, std::string& error);

enum class FormatFile {
    None,  // no format file: the classic show
    Read,  // read into the format
    Bad,   // there, but not a format file the show can use; the error says why and how to mend it
};

// Looks for the format file in `folder` (empty: the working folder), in any letter case as the show's other
// files are found, and reads it.
FormatFile ReadShowFormat(const std::string& folder, ShowFormat& format, std::string& error);

// The text of the format file for `format`, which ParseShowFormat reads back.
std::string ShowFormatText(const ShowFormat& format);

}  // namespace lumivane
