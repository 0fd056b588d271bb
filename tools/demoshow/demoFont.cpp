// Rounded seven-segment digits: each stroke is a capsule, so the edges can be anti-aliased by distance.
#include "tools/demoshow/demoFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace demo {
namespace {

// Segments a to g, from the top clockwise, then the middle bar.
enum : unsigned { A = 1, B = 2, C = 4, D = 8, E = 16, F = 32, G = 64 };

constexpr unsigned kDigitSegments[10] = {
    A | B | C | D | E | F, B | C, A | B | G | E | D, A | B | G | C | D, F | G | B | C,
    A | F | G | C | D, A | F | G | E | D | C, A | B | C, A | B | C | D | E | F | G, A | B | C | D | F | G,
};

// Segment ends on a glyph one unit wide and two units tall.
struct Segment {
    float x0, y0, x1, y1;
};
constexpr Segment kSegments[7] = {
    {0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 1, 2}, {0, 2, 1, 2}, {0, 1, 0, 2}, {0, 0, 0, 1}, {0, 1, 1, 1},
};

constexpr float kWidthRatio = 0.5f;   // glyph width / height
constexpr float kStrokeRatio = 0.12f; // stroke width / height
constexpr float kGapRatio = 0.16f;    // space between glyphs / height

struct Capsule {
    float x0, y0, x1, y1;
};

float DistanceToCapsule(const Capsule& s, float px, float py)
{
    float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    float length2 = dx * dx + dy * dy;
    float t = length2 > 0.0f ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    float ex = px - (s.x0 + t * dx), ey = py - (s.y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

float Nearest(const std::vector<Capsule>& capsules, float px, float py)
{
    float best = 1e9f;
    for (const Capsule& c : capsules)
        best = std::min(best, DistanceToCapsule(c, px, py));
    return best;
}

}  // namespace

float TextWidth(const std::string& digits, float height)
{
    if (digits.empty())
        return 0.0f;
    float count = static_cast<float>(digits.size());
    return count * height * kWidthRatio + (count - 1.0f) * height * kGapRatio;
}

void DrawDigits(RgbImage& image, const std::string& digits, float left, float top, float height,
                const TextStyle& style)
{
    const float stroke = height * kStrokeRatio;
    const float half = stroke * 0.5f;
    const float glyphWidth = height * kWidthRatio;
    // The stroke centres lie half a stroke inside the glyph box, so the box holds the whole glyph.
    const float spanX = glyphWidth - stroke, spanY = (height - stroke) * 0.5f;

    std::vector<Capsule> capsules;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        char ch = digits[i];
        if (ch < '0' || ch > '9')
            continue;
        float originX = left + static_cast<float>(i) * (glyphWidth + height * kGapRatio) + half;
        float originY = top + half;
        for (int s = 0; s < 7; ++s) {
            if (!(kDigitSegments[ch - '0'] & (1u << s)))
                continue;
            const Segment& g = kSegments[s];
            capsules.push_back({originX + g.x0 * spanX, originY + g.y0 * spanY, originX + g.x1 * spanX,
                                originY + g.y1 * spanY});
        }
    }
    if (capsules.empty())
        return;

    const float reach = half + style.outlineWidth + style.shadowOffset + style.shadowSoftness + 2.0f;
    int x0 = std::max(0, static_cast<int>(std::floor(left - reach)));
    int y0 = std::max(0, static_cast<int>(std::floor(top - reach)));
    int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(left + TextWidth(digits, height) + reach)));
    int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(top + height + reach)));

    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            if (style.shadowOpacity > 0.0f) {
                float ds = Nearest(capsules, px - style.shadowOffset, py - style.shadowOffset);
                float soft = std::max(style.shadowSoftness, 0.5f);
                float cover = 1.0f - SmoothStep(half + style.outlineWidth - soft, half + style.outlineWidth + soft, ds);
                image.Blend(x, y, style.shadow, cover * style.shadowOpacity);
            }
            float d = Nearest(capsules, px, py);
            if (style.outlineWidth > 0.0f)
                image.Blend(x, y, style.outline, Clamp01(half + style.outlineWidth - d + 0.5f));
            image.Blend(x, y, style.fill, Clamp01(half - d + 0.5f));
        }
    }
}

}  // namespace demo
