// A contact sheet of a show capture: one scaled-down frame of each of the show's pictures, labelled.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/showFormat.h"

namespace contact {

constexpr int kColumns = 7;       // at the least; a show of more than 49 pictures gets a square of them
constexpr int kTileWidth = 160;   // tile of a show of up to 400 pictures
constexpr int kTileHeight = 120;
constexpr int kSmallTileWidth = 80;  // ... and of a larger one, so that the sheet stays within 9000 x 9300
constexpr int kSmallTileHeight = 60;
constexpr int kManyPictures = 400;
constexpr int kGap = 8;           // around and between tiles
constexpr int kLabelHeight = 24;  // the strip under each tile that holds its number

// Where each picture's tile lies on the sheet of a show, and which frame it is taken from.
struct Layout {
    lumivane::ShowFormat format;
    int columns = kColumns;
    int rows = 3;
    int tileWidth = kTileWidth;
    int tileHeight = kTileHeight;

    int Width() const { return kGap + columns * (tileWidth + kGap); }
    int Height() const { return kGap + rows * (tileHeight + kLabelHeight + kGap); }
    int TileLeft(int picture) const { return kGap + (picture % columns) * (tileWidth + kGap); }
    int TileTop(int picture) const { return kGap + (picture / columns) * (tileHeight + kLabelHeight + kGap); }
    // The captured frame that shows picture k whole: the screen stays black for the first cycle,
    // picture k is wiped in during cycle k + 1 (counting from 0) and held whole after its wipe; the
    // sheet takes the cycle's last step, just before the next wipe starts.
    long long FrameForPicture(int picture) const { return format.WholeStep(picture); }
    // The steps a capture needs so that every picture's frame is in it: one turn.
    long long StepsForFullTurn() const { return format.TurnSteps(); }
};

// The layout for a show: 7 tiles to a row for up to 49 pictures (the classic 21 in three rows).
inline Layout LayoutFor(const lumivane::ShowFormat& format)
{
    Layout layout;
    layout.format = format;
    int side = 1;
    while (side * side < format.pictures)
        ++side;
    layout.columns = side > kColumns ? side : kColumns;
    layout.rows = (format.pictures + layout.columns - 1) / layout.columns;
    if (format.pictures > kManyPictures) {
        layout.tileWidth = kSmallTileWidth;
        layout.tileHeight = kSmallTileHeight;
    }
    return layout;
}

std::string FrameName(long long frame);  // "frame-00173.png"

struct Sheet {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // width x height, three bytes a pixel
};

// Builds the sheet from the frames in the folder. On failure returns false with a message that
// names the frame and says what is wrong with it.
bool BuildSheet(const std::filesystem::path& captureFolder, const Layout& layout, Sheet& sheet, std::string& error);

// Writes the sheet as a PNG file; false with a message on failure.
bool WriteSheet(const std::filesystem::path& file, const Sheet& sheet, std::string& error);

}  // namespace contact
