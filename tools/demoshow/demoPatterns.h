// The backgrounds of the demo pictures: fields read through a colour ramp, and full-colour scenes.
#pragma once

#include "tools/demoshow/demoImage.h"

namespace demo {

// The colour family every picture draws from: a dusk sky, from night blue to warm cream.
namespace tone {
constexpr Colour kNight = Hex(0x0B1030);
constexpr Colour kIndigo = Hex(0x2A1B5C);
constexpr Colour kViolet = Hex(0x5B2A86);
constexpr Colour kMagenta = Hex(0xA23B8C);
constexpr Colour kCoral = Hex(0xE8606A);
constexpr Colour kAmber = Hex(0xF6A04D);
constexpr Colour kGold = Hex(0xF9D26B);
constexpr Colour kCream = Hex(0xFFF1D6);
constexpr Colour kDeepTeal = Hex(0x0E3B4A);
constexpr Colour kTeal = Hex(0x1F7A8C);
constexpr Colour kAqua = Hex(0x4FC3C9);
constexpr Colour kMint = Hex(0x9BE3C4);
}  // namespace tone

// Every painter fills the whole picture. Field painters use only colours of the ramp, so their
// pictures fit a palette made from it; scene painters take the ramp as their main colours.
using Painter = void (*)(RgbImage& image, const ColourRamp& ramp);

// Fields (one-plane pictures).
void PaintPlasma(RgbImage& image, const ColourRamp& ramp);
void PaintRings(RgbImage& image, const ColourRamp& ramp);
void PaintStripes(RgbImage& image, const ColourRamp& ramp);
void PaintTunnel(RgbImage& image, const ColourRamp& ramp);
void PaintMoire(RgbImage& image, const ColourRamp& ramp);
void PaintSpiral(RgbImage& image, const ColourRamp& ramp);
void PaintCells(RgbImage& image, const ColourRamp& ramp);
void PaintMandelbrot(RgbImage& image, const ColourRamp& ramp);
void PaintKaleidoscope(RgbImage& image, const ColourRamp& ramp);
void PaintJulia(RgbImage& image, const ColourRamp& ramp);
void PaintSunburst(RgbImage& image, const ColourRamp& ramp);

// Scenes (three-plane pictures).
void PaintSunset(RgbImage& image, const ColourRamp& ramp);
void PaintStarfield(RgbImage& image, const ColourRamp& ramp);
void PaintAurora(RgbImage& image, const ColourRamp& ramp);
void PaintGridHorizon(RgbImage& image, const ColourRamp& ramp);
void PaintBokeh(RgbImage& image, const ColourRamp& ramp);
void PaintMountains(RgbImage& image, const ColourRamp& ramp);
void PaintBlobs(RgbImage& image, const ColourRamp& ramp);
void PaintWaves(RgbImage& image, const ColourRamp& ramp);
void PaintHalftone(RgbImage& image, const ColourRamp& ramp);
void PaintRibbons(RgbImage& image, const ColourRamp& ramp);

}  // namespace demo
