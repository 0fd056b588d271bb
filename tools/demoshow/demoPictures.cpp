// Which background, colours and kind each numbered picture has, and its number drawn over it.
#include "tools/demoshow/demoPictures.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tools/demoshow/demoFont.h"
#include "tools/demoshow/demoPatterns.h"

namespace demo {
namespace {

using namespace tone;

struct Design {
    Painter paint;
    bool paletted;
    ColourRamp ramp;
};

// Even numbers are one-plane palette pictures, odd numbers three-plane RGB pictures.
const Design& DesignOf(int number)
{
    static const Design kDesigns[kPictureCount] = {
        {PaintPlasma, true, {kNight, kViolet, kCoral, kGold, kCream}},
        {PaintSunset, false, {kIndigo, kViolet, kMagenta, kCoral, kAmber}},
        {PaintRings, true, {kNight, kDeepTeal, kTeal, kAqua, kMint}},
        {PaintStarfield, false, {kNight, kIndigo, kViolet, kMagenta}},
        {PaintStripes, true, {kIndigo, kMagenta, kCoral, kAmber, kGold}},
        {PaintAurora, false, {kNight, kDeepTeal, kTeal}},
        {PaintTunnel, true, {kNight, kIndigo, kViolet, kMagenta, kCoral}},
        {PaintGridHorizon, false, {kIndigo, kViolet, kMagenta, kCoral, kGold}},
        {PaintMoire, true, {kNight, kDeepTeal, kViolet, kAqua, kCream}},
        {PaintBokeh, false, {kDeepTeal, kIndigo, kViolet, kMagenta}},
        {PaintSpiral, true, {kNight, kMagenta, kCoral, kAmber, kCream}},
        {PaintMountains, false, {kViolet, kMagenta, kCoral, kAmber, kGold}},
        {PaintCells, true, {kNight, kDeepTeal, kTeal, kAqua, kMint, kCream}},
        {PaintBlobs, false, {kNight, kIndigo, kViolet}},
        {PaintMandelbrot, true, {kNight, kIndigo, kMagenta, kCoral, kGold, kCream}},
        {PaintWaves, false, {kCream, kGold, kAqua, kTeal, kDeepTeal, kNight}},
        {PaintKaleidoscope, true, {kNight, kViolet, kAqua, kMint, kCream}},
        {PaintHalftone, false, {kIndigo, kMagenta, kCoral, kAmber, kGold}},
        {PaintJulia, true, {kNight, kDeepTeal, kTeal, kAqua, kCream}},
        {PaintRibbons, false, {kIndigo, kViolet, kMagenta, kCoral, kAmber, kGold}},
        {PaintSunburst, true, {kNight, kViolet, kMagenta, kAmber, kGold, kCream}},
    };
    return kDesigns[number];
}

constexpr float kDigitHeight = 150.0f;
constexpr float kMargin = 34.0f;

TextStyle NumberStyle()
{
    TextStyle style;
    style.fill = kCream;
    style.outline = Hex(0x140C28);
    style.outlineWidth = 4.0f;
    style.shadow = Hex(0x000000);
    style.shadowOpacity = 0.55f;
    style.shadowOffset = 7.0f;
    style.shadowSoftness = 5.0f;
    return style;
}

}  // namespace

DemoPicture MakePicture(int number)
{
    if (number < 0 || number >= kPictureCount)
        throw std::out_of_range("picture number " + std::to_string(number) + " is not between 0 and 20");
    const Design& design = DesignOf(number);

    DemoPicture picture;
    picture.paletted = design.paletted;
    picture.rgb = RgbImage(kPictureWidth, kPictureHeight);
    design.paint(picture.rgb, design.ramp);

    char digits[8];
    std::snprintf(digits, sizeof digits, "%02d", number);
    const TextStyle style = NumberStyle();
    float left = kPictureWidth - kMargin - TextWidth(digits, kDigitHeight);
    float top = kPictureHeight - kMargin - kDigitHeight;
    DrawDigits(picture.rgb, digits, left, top, kDigitHeight, style);

    if (picture.paletted) {
        picture.indexed = Quantise(picture.rgb, MakeRampPalette(design.ramp, style));
        // Show the picture as its palette shows it, so both views agree.
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) {
                const auto& entry = picture.indexed.palette[picture.indexed.index[static_cast<std::size_t>(y) * kPictureWidth + x]];
                std::uint8_t* p = picture.rgb.At(x, y);
                p[0] = entry[0];
                p[1] = entry[1];
                p[2] = entry[2];
            }
    }
    return picture;
}

}  // namespace demo
