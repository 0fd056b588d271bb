// A contact sheet of a show capture: one scaled-down frame of each of the 21 pictures, labelled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/showFormat.h"

namespace contact {

constexpr int kPictures = lumivane::kClassicPictures;
constexpr int kStepsPerCycle = lumivane::kClassicCycleSteps;

constexpr int kColumns = 7;
constexpr int kRows = 3;
constexpr int kTileWidth = 160;
constexpr int kTileHeight = 120;
constexpr int kGap = 8;           // around and between tiles
constexpr int kLabelHeight = 24;  // the strip under each tile that holds its number
constexpr int kSheetWidth = kGap + kColumns * (kTileWidth + kGap);
constexpr int kSheetHeight = kGap + kRows * (kTileHeight + kLabelHeight + kGap);

// The captured frame that shows picture k whole: the screen stays black for the first cycle, picture
// k is wiped in during cycle k + 1 (counting from 0) and held whole after its wipe; the sheet takes
// the cycle's last step, just before the next wipe starts.
inline int FrameForPicture(int picture) { return static_cast<int>(lumivane::ShowFormat().WholeStep(picture)); }

// The steps a capture needs so that every picture's frame is in it: one turn.
inline int StepsForFullTurn() { return static_cast<int>(lumivane::ShowFormat().TurnSteps()); }

std::string FrameName(int frame);  // "frame-00173.png"

// Where picture k's tile starts on the sheet.
inline int TileLeft(int picture) { return kGap + (picture % kColumns) * (kTileWidth + kGap); }
inline int TileTop(int picture) { return kGap + (picture / kColumns) * (kTileHeight + kLabelHeight + kGap); }

struct Sheet {
    std::vector<std::uint8_t> rgb;  // kSheetWidth x kSheetHeight, three bytes a pixel
};

// Builds the sheet from the frames in the folder. On failure returns false with a message that
// names the frame and says what is wrong with it.
bool BuildSheet(const std::filesystem::path& captureFolder, Sheet& sheet, std::string& error);

// Writes the sheet as a PNG file; false with a message on failure.
bool WriteSheet(const std::filesystem::path& file, const Sheet& sheet, std::string& error);

}  // namespace contact
