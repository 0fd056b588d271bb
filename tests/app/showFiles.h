// Show folders made in code for the show's tests: small PCX pictures, a short bgm.wav, and a plain
// model of the 16-bit layout to compute expected pixels with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/fxPixelFormat.h"

namespace fennic::test {

// A 640 x 480 one-plane picture whose palette index at (x, y) is index(x, y).
struct Picture {
    std::vector<std::uint8_t> indices;  // 640 x 480
    std::uint8_t palette[256][3];
};

// A picture of its own look for each number: stripes and a gradient in colours that differ by number.
Picture MakePicture(int number);
// Writes a version 5, 8-bit, one-plane, run-length packed PCX file of the picture.
void WritePcx(const std::string& path, const Picture& picture);
// A PCX header the decoder refuses (version 4).
void WriteRejectedPcx(const std::string& path);
// A 22050 Hz mono 16-bit bgm.wav of the given length, a plain tone.
void WriteMusic(const std::string& path, int milliseconds);
// Writes s00.pcx .. s20.pcx (skipping the numbers in missing) and bgm.wav into folder.
void WriteShowFolder(const std::string& folder, const std::vector<int>& missing = {});
// Writes a show of its own length and pace: show.ini, picture 0 to pictures - 1 by the names it gives
// (skipping the numbers in missing), and bgm.wav.
void WriteShowFolder(const std::string& folder, int pictures, int cycleSteps, const std::vector<int>& missing = {});

// The 16-bit layout as a plain model, taken from the masks the display reported.
struct Layout {
    std::uint32_t masks[3];  // red, green, blue
    int shifts[3];
    int bits[3];

    static Layout FromMasks(std::uint32_t red, std::uint32_t green, std::uint32_t blue);
    static Layout Current();  // from FxPixelLayout
    // Channel c of a pixel, widened to 8 bits by shifting up (low bits zero).
    int Channel(std::uint16_t pixel, int c) const;
    std::uint16_t Pixel(int red, int green, int blue) const;
    // (a x (32 - level) + b x level) / 32 for each channel, joined back.
    std::uint16_t Blend(std::uint16_t first, std::uint16_t second, int level) const;
};

// The 640 x 480 page the picture gives in this layout.
std::vector<std::uint16_t> PicturePage(const Picture& picture, const Layout& layout);

// The screen after one step of the slideshow, computed plainly: c is the step in the cycle.
void ExpectedStep(std::vector<std::uint16_t>& screen, const std::vector<std::uint16_t>& next, int c,
                  const Layout& layout);

}  // namespace fennic::test
