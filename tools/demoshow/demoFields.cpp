// Field backgrounds: each pixel is a value from 0 to 1 looked up in the picture's colour ramp.
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/demoshow/demoNoise.h"
#include "tools/demoshow/demoPatterns.h"

namespace demo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Fills the picture from a field given in pixel coordinates (pixel centres).
template <typename FieldFunction>
void FillField(RgbImage& image, const ColourRamp& ramp, FieldFunction field)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.Set(x, y, ramp.At(field(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)));
}

// 0 at whole numbers, 1 half way between them, smooth in between.
float Wave(float v) { return 0.5f - 0.5f * std::cos(2.0f * kPi * v); }

// Smooth iteration count of z -> z^2 + c, 0 for points inside the set, rising towards 1 outside.
float Escape(float zx, float zy, float cx, float cy, int limit)
{
    for (int i = 0; i < limit; ++i) {
        float x2 = zx * zx, y2 = zy * zy;
        if (x2 + y2 > 256.0f) {
            float smooth = static_cast<float>(i) + 1.0f - std::log2(std::log2(x2 + y2) * 0.5f);
            return Clamp01(std::sqrt(std::max(smooth, 0.0f) / static_cast<float>(limit)));
        }
        zy = 2.0f * zx * zy + cy;
        zx = x2 - y2 + cx;
    }
    return 0.0f;
}

}  // namespace

void PaintPlasma(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float v = std::sin(x * 0.016f + std::sin(y * 0.012f) * 1.8f) +
                  std::sin(std::hypot(x - 440.0f, y - 150.0f) * 0.021f) +
                  std::sin((x + y) * 0.009f + std::cos(x * 0.004f) * 2.0f) +
                  std::sin(std::hypot(x - 120.0f, y - 380.0f) * 0.015f);
        return 0.5f + v * 0.125f;
    });
}

void PaintRings(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float r = std::hypot(x - 230.0f, y - 210.0f);
        float rings = Wave(r / 46.0f + 0.5f);
        return 0.92f - 0.55f * std::min(r / 620.0f, 1.0f) - 0.3f * rings * (1.0f - std::min(r / 700.0f, 1.0f));
    });
}

void PaintStripes(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float s = x * 0.8f + y * 0.6f + 18.0f * std::sin(y * 0.02f);
        float stripe = SmoothStep(0.35f, 0.65f, Wave(s / 64.0f));
        return 0.15f + 0.55f * (y / 480.0f) + 0.28f * stripe;
    });
}

void PaintTunnel(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float dx = x - 320.0f, dy = y - 240.0f;
        float r = std::max(std::hypot(dx, dy), 1.0f);
        float angle = std::atan2(dy, dx) / (2.0f * kPi) + 0.5f;
        float depth = 3200.0f / r;
        float checker = Wave(angle * 12.0f) * Wave(depth / 40.0f * 2.0f + 0.25f);
        float light = std::min(r / 330.0f, 1.0f);
        return light * (0.45f + 0.55f * SmoothStep(0.2f, 0.8f, checker));
    });
}

void PaintMoire(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float a = std::hypot(x - 250.0f, y - 220.0f), b = std::hypot(x - 400.0f, y - 270.0f);
        float interference = Wave(a / 18.0f) * Wave(b / 18.0f);
        float glow = 1.0f - std::min(std::hypot(x - 325.0f, y - 245.0f) / 520.0f, 1.0f);
        return 0.1f + 0.45f * glow + 0.42f * interference * (0.4f + 0.6f * glow);
    });
}

void PaintSpiral(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float dx = x - 330.0f, dy = y - 230.0f;
        float r = std::max(std::hypot(dx, dy), 1.0f);
        float arms = Wave(std::atan2(dy, dx) / (2.0f * kPi) * 5.0f + std::log(r) * 1.3f);
        float fall = std::min(r / 500.0f, 1.0f);
        return 0.95f - 0.6f * fall - 0.3f * arms * (0.3f + 0.7f * fall);
    });
}

void PaintCells(RgbImage& image, const ColourRamp& ramp)
{
    struct Seed {
        float x, y, value;
    };
    std::vector<Seed> seeds;
    Random random(0x5EED0012u);
    for (int i = 0; i < 34; ++i)
        seeds.push_back({random.Range(-20.0f, 660.0f), random.Range(-20.0f, 500.0f), random.Range(0.3f, 1.0f)});
    FillField(image, ramp, [&seeds](float x, float y) {
        float nearest = 1e9f, second = 1e9f, value = 0.0f;
        for (const Seed& s : seeds) {
            float d = std::hypot(x - s.x, y - s.y);
            if (d < nearest) {
                second = nearest;
                nearest = d;
                value = s.value;
            } else if (d < second) {
                second = d;
            }
        }
        float edge = SmoothStep(1.5f, 7.0f, second - nearest);
        float inner = 1.0f - std::min(nearest / 160.0f, 1.0f) * 0.35f;
        return value * inner * edge;
    });
}

void PaintMandelbrot(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float cx = -0.62f + (x - 320.0f) * (3.1f / 640.0f), cy = 0.08f + (y - 240.0f) * (3.1f / 640.0f);
        return Escape(0.0f, 0.0f, cx, cy, 120);
    });
}

void PaintKaleidoscope(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float dx = x - 320.0f, dy = y - 240.0f;
        float r = std::hypot(dx, dy);
        // Fold the angle into one mirrored twelfth of the circle.
        float sector = 2.0f * kPi / 12.0f;
        float angle = std::fabs(std::fmod(std::atan2(dy, dx) + 2.0f * kPi, sector) - sector * 0.5f);
        float u = r * std::cos(angle), v = r * std::sin(angle);
        float motif = Wave(u / 70.0f) * 0.6f + Wave(v / 35.0f + u / 140.0f) * 0.4f;
        float fall = std::min(r / 420.0f, 1.0f);
        return 0.08f + (0.9f - 0.5f * fall) * motif;
    });
}

void PaintJulia(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float zx = (x - 320.0f) * (3.0f / 640.0f), zy = (y - 240.0f) * (3.0f / 640.0f);
        return Escape(zx, zy, -0.8f, 0.156f, 140);
    });
}

void PaintSunburst(RgbImage& image, const ColourRamp& ramp)
{
    FillField(image, ramp, [](float x, float y) {
        float dx = x - 320.0f, dy = y - 300.0f;
        float r = std::hypot(dx, dy);
        float rays = SmoothStep(0.3f, 0.7f, Wave(std::atan2(dy, dx) / (2.0f * kPi) * 18.0f));
        float fall = std::min(r / 560.0f, 1.0f);
        float core = 1.0f - SmoothStep(60.0f, 75.0f, r);
        return std::max(0.9f - 0.7f * fall - 0.22f * rays * (1.0f - fall * 0.5f), core);
    });
}

}  // namespace demo
