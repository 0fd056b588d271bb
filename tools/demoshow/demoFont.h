// A small vector font of rounded seven-segment digits, drawn anti-aliased into RGB pictures.
#pragma once

#include <string>

#include "tools/demoshow/demoImage.h"

namespace demo {

struct TextStyle {
    Colour fill = Hex(0xFFF6E8);
    Colour outline = Hex(0x1A1030);
    float outlineWidth = 0.0f;    // pixels around the strokes; 0 for none
    Colour shadow = Hex(0x000000);
    float shadowOpacity = 0.0f;   // 0 for no shadow
    float shadowOffset = 0.0f;    // pixels down and to the right
    float shadowSoftness = 1.0f;  // pixels of blur at the shadow's edge
};

// Width in pixels of a run of digits drawn at the given glyph height.
float TextWidth(const std::string& digits, float height);

// Draws the digits (characters other than 0-9 are left as gaps) with their top left corner at
// (left, top); each glyph is height pixels tall and half as wide.
void DrawDigits(RgbImage& image, const std::string& digits, float left, float top, float height,
                const TextStyle& style);

}  // namespace demo
