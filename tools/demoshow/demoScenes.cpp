// Full-colour scene backgrounds: skies, stars, hills, soft lights and ribbons.
#include <array>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tools/demoshow/demoNoise.h"
#include "tools/demoshow/demoPatterns.h"

namespace demo {
namespace {

float Wave(float v) { return 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * v); }
float Frac(float v) { return v - std::floor(v); }

// Lightens without overflowing: 1 - (1 - a)(1 - b) per channel.
Colour Screen(Colour a, Colour b)
{
    return {1.0f - (1.0f - Clamp01(a.r)) * (1.0f - Clamp01(b.r)), 1.0f - (1.0f - Clamp01(a.g)) * (1.0f - Clamp01(b.g)),
            1.0f - (1.0f - Clamp01(a.b)) * (1.0f - Clamp01(b.b))};
}

template <typename PixelFunction>
void FillEach(RgbImage& image, PixelFunction pixel)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.Set(x, y, pixel(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

// A sun disc with retro gaps in its lower half; coverage 0 outside.
float StripedDisc(float x, float y, float cx, float cy, float radius)
{
    float cover = Clamp01(radius - std::hypot(x - cx, y - cy) + 0.5f);
    if (y > cy) {
        float depth = (y - cy) / radius;
        if (Frac((y - cy) / 17.0f) < depth * 0.55f)
            cover = 0.0f;
    }
    return cover;
}

// Soft round stars added to the picture.
void ScatterStars(RgbImage& image, int count, std::uint32_t seed, float strength)
{
    Random random(seed);
    const std::array<Colour, 3> tints = {tone::kCream, Hex(0xD8F4FF), Hex(0xFFE2B0)};
    for (int i = 0; i < count; ++i) {
        float sx = random.Range(0.0f, 640.0f), sy = random.Range(0.0f, 480.0f);
        float brightness = random.Unit();
        brightness = brightness * brightness * brightness * strength;
        Colour tint = tints[random.Next() % tints.size()];
        float sigma = 0.45f + 1.1f * brightness;
        int reach = static_cast<int>(sigma * 3.0f) + 1;
        for (int y = static_cast<int>(sy) - reach; y <= static_cast<int>(sy) + reach; ++y) {
            for (int x = static_cast<int>(sx) - reach; x <= static_cast<int>(sx) + reach; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                float dx = static_cast<float>(x) + 0.5f - sx, dy = static_cast<float>(y) + 0.5f - sy;
                float glow = (0.35f + brightness) * std::exp(-(dx * dx + dy * dy) / (2.0f * sigma * sigma));
                image.Set(x, y, Screen(image.Get(x, y), Scale(tint, glow)));
            }
        }
    }
}

}  // namespace

void PaintSunset(RgbImage& image, const ColourRamp& ramp)
{
    constexpr float kHorizon = 310.0f;
    FillEach(image, [&ramp](float x, float y) {
        float hills = kHorizon - 64.0f * std::exp(-std::pow((x - 40.0f) / 170.0f, 2.0f)) -
                      40.0f * std::exp(-std::pow((x - 610.0f) / 130.0f, 2.0f)) - 4.0f * std::sin(x * 0.06f);
        if (y < kHorizon) {
            Colour sky = ramp.At(y / kHorizon);
            float d = std::hypot(x - 320.0f, y - 285.0f);
            sky = Screen(sky, Scale(tone::kAmber, 0.45f * std::exp(-std::max(d - 115.0f, 0.0f) / 70.0f)));
            float sun = StripedDisc(x, y, 320.0f, 285.0f, 115.0f);
            Colour sunColour = Mix(tone::kGold, tone::kCoral, Clamp01((y - 170.0f) / 230.0f));
            Colour c = Mix(sky, sunColour, sun);
            return Mix(c, Mix(tone::kNight, tone::kIndigo, 0.5f), Clamp01(y - hills + 0.5f));
        }
        float t = (y - kHorizon) / (480.0f - kHorizon);
        Colour sea = Mix(Scale(tone::kMagenta, 0.7f), tone::kNight, std::pow(t, 0.6f));
        float width = 70.0f + (y - kHorizon) * 0.7f;
        float beam = Clamp01(1.0f - std::fabs(x - 320.0f) / width);
        float shimmer = SmoothStep(0.55f, 0.9f, Wave(y * 0.12f + std::sin(x * 0.045f + y * 0.02f) * 0.8f));
        return Screen(sea, Scale(tone::kGold, beam * shimmer * (1.0f - 0.6f * t)));
    });
}

void PaintStarfield(RgbImage& image, const ColourRamp& ramp)
{
    FillEach(image, [&ramp](float x, float y) {
        float t = Clamp01(std::hypot(x - 420.0f, y - 170.0f) / 650.0f);
        Colour c = ramp.At(0.6f * (1.0f - t));
        float cloud = SmoothStep(0.42f, 0.78f, Fractal(x / 170.0f, y / 170.0f, 5, 0x0057A125u));
        Colour tint = Mix(tone::kMagenta, tone::kTeal, Fractal(x / 320.0f + 9.0f, y / 320.0f, 3, 0x00C01053u));
        return Screen(c, Scale(tint, cloud * 0.5f));
    });
    ScatterStars(image, 1100, 0x57A25EEDu, 1.0f);
    // A few bright stars with cross-shaped flares.
    Random random(0xF1A2E5u);
    for (int i = 0; i < 9; ++i) {
        float sx = random.Range(30.0f, 610.0f), sy = random.Range(30.0f, 450.0f), power = random.Range(0.5f, 1.0f);
        for (int y = static_cast<int>(sy) - 40; y <= static_cast<int>(sy) + 40; ++y) {
            for (int x = static_cast<int>(sx) - 40; x <= static_cast<int>(sx) + 40; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                float dx = std::fabs(static_cast<float>(x) + 0.5f - sx), dy = std::fabs(static_cast<float>(y) + 0.5f - sy);
                float flare = std::exp(-dx / 9.0f) * std::exp(-dy * dy / 1.2f) + std::exp(-dy / 9.0f) * std::exp(-dx * dx / 1.2f);
                float core = std::exp(-(dx * dx + dy * dy) / 6.0f);
                image.Set(x, y, Screen(image.Get(x, y), Scale(tone::kCream, power * (0.5f * flare + core))));
            }
        }
    }
}

void PaintAurora(RgbImage& image, const ColourRamp& ramp)
{
    FillEach(image, [&ramp](float, float y) { return ramp.At(y / 480.0f * 0.45f); });
    ScatterStars(image, 260, 0xA020A1u, 0.7f);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            Colour c = image.Get(x, y);
            for (int layer = 0; layer < 2; ++layer) {
                float shift = static_cast<float>(layer) * 2.1f;
                float edge = 230.0f - 60.0f * static_cast<float>(layer) + 55.0f * std::sin(fx * 0.009f + 0.5f + shift) +
                             25.0f * std::sin(fx * 0.021f + 2.0f + shift);
                float h = edge - fy;
                float body = h >= 0.0f ? std::exp(-h / 120.0f) : std::exp(-h * h / 60.0f);
                float rays = 0.45f + 0.55f * Wave(fx / 13.0f + 1.6f * std::sin(fx * 0.012f + shift));
                Colour glow = Mix(tone::kMint, tone::kViolet, SmoothStep(0.0f, 190.0f, h));
                float strength = (layer == 0 ? 0.85f : 0.45f) * body * rays;
                c = Screen(c, Scale(glow, strength));
            }
            float ground = 420.0f + 18.0f * std::sin(fx * 0.013f) + 10.0f * std::sin(fx * 0.041f + 1.0f);
            image.Set(x, y, Mix(c, Hex(0x060A18), Clamp01(fy - ground + 0.5f)));
        }
    }
}

void PaintGridHorizon(RgbImage& image, const ColourRamp& ramp)
{
    constexpr float kHorizon = 270.0f;
    FillEach(image, [&ramp](float x, float y) {
        if (y < kHorizon) {
            Colour sky = ramp.At(y / kHorizon);
            float sun = StripedDisc(x, y, 320.0f, 195.0f, 110.0f);
            Colour sunColour = Mix(tone::kGold, tone::kMagenta, Clamp01((y - 85.0f) / 200.0f));
            Colour c = Mix(sky, sunColour, sun);
            return Screen(c, Scale(tone::kCoral, 0.7f * std::exp(-(kHorizon - y) / 14.0f)));
        }
        float below = y - kHorizon + 1.0f;
        float worldX = (x - 320.0f) / below * 3.0f;
        float depth = 160.0f / below;
        float across = std::fabs(Frac(worldX + 0.5f) - 0.5f) * below / 3.0f;
        float along = std::fabs(Frac(depth * 0.5f + 0.5f) - 0.5f) / (80.0f / (below * below));
        float line = std::max(Clamp01(1.3f - across), Clamp01(1.1f - along));
        float fog = std::exp(-below / 45.0f);
        Colour floor = Mix(Hex(0x1A0B3A), tone::kNight, Clamp01(below / 210.0f));
        Colour lineColour = Mix(tone::kAqua, tone::kMagenta, Clamp01(std::fabs(x - 320.0f) / 420.0f));
        Colour c = Screen(floor, Scale(lineColour, line * (1.0f - 0.7f * fog)));
        return Screen(c, Scale(tone::kCoral, 0.8f * fog));
    });
}

void PaintBokeh(RgbImage& image, const ColourRamp& ramp)
{
    FillEach(image, [&ramp](float x, float y) { return ramp.At(x / 640.0f * 0.55f + y / 480.0f * 0.35f); });
    const std::array<Colour, 6> lights = {tone::kAmber, tone::kGold, tone::kCoral, tone::kAqua, tone::kMint, tone::kCream};
    Random random(0xB0CE4u);
    for (int i = 0; i < 48; ++i) {
        float cx = random.Range(-20.0f, 660.0f), cy = random.Range(-20.0f, 500.0f);
        float radius = 70.0f - 55.0f * std::sqrt(random.Unit());
        float alpha = random.Range(0.12f, 0.34f);
        Colour light = lights[random.Next() % lights.size()];
        for (int y = std::max(0, static_cast<int>(cy - radius) - 1); y <= std::min(479, static_cast<int>(cy + radius) + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(cx - radius) - 1); x <= std::min(639, static_cast<int>(cx + radius) + 1); ++x) {
                float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                float cover = Clamp01(radius - d + 0.5f);
                if (cover <= 0.0f)
                    continue;
                float rim = 0.8f + 0.6f * std::exp(-(radius - d) / 3.0f);
                image.Set(x, y, Screen(image.Get(x, y), Scale(light, alpha * rim * cover)));
            }
        }
    }
}

void PaintMountains(RgbImage& image, const ColourRamp& ramp)
{
    constexpr int kLayers = 5;
    std::vector<std::array<float, kLayers>> ridges(static_cast<std::size_t>(image.width));
    for (int x = 0; x < image.width; ++x) {
        for (int i = 0; i < kLayers; ++i) {
            float fi = static_cast<float>(i);
            float n = Fractal(static_cast<float>(x) / (280.0f - 40.0f * fi) + fi * 7.0f, fi * 3.1f, 5, 0x4D0A7u + i);
            ridges[static_cast<std::size_t>(x)][static_cast<std::size_t>(i)] = 215.0f + 52.0f * fi - (75.0f + 12.0f * fi) * (n - 0.25f);
        }
    }
    const Colour haze = Mix(tone::kCoral, tone::kViolet, 0.45f);
    FillEach(image, [&](float x, float y) {
        Colour sky = ramp.At(y / 330.0f);
        float d = std::hypot(x - 430.0f, y - 205.0f);
        sky = Screen(sky, Scale(tone::kGold, 0.5f * std::exp(-std::max(d - 42.0f, 0.0f) / 55.0f)));
        Colour c = Mix(sky, tone::kCream, Clamp01(42.0f - d + 0.5f));
        const auto& ridge = ridges[static_cast<std::size_t>(x)];
        for (int i = 0; i < kLayers; ++i) {
            float cover = Clamp01(y - ridge[static_cast<std::size_t>(i)] + 0.5f);
            if (cover <= 0.0f)
                continue;
            Colour rock = Mix(haze, tone::kNight, static_cast<float>(i) / (kLayers - 1));
            rock = Mix(rock, haze, 0.35f * std::exp(-(y - ridge[static_cast<std::size_t>(i)]) / 35.0f));
            c = Mix(c, rock, cover);
        }
        return c;
    });
}

void PaintBlobs(RgbImage& image, const ColourRamp& ramp)
{
    struct Ball {
        float x, y, r;
        Colour colour;
    };
    const std::array<Ball, 7> balls = {{{170, 150, 70, tone::kCoral},
                                        {300, 210, 85, tone::kAmber},
                                        {450, 140, 60, tone::kAqua},
                                        {520, 300, 75, tone::kMagenta},
                                        {230, 350, 65, tone::kGold},
                                        {380, 380, 55, tone::kMint},
                                        {95, 300, 45, tone::kTeal}}};
    FillEach(image, [&](float x, float y) {
        float field = 0.0f;
        Colour mixed;
        for (const Ball& b : balls) {
            float d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y) + 1.0f;
            float w = b.r * b.r / d2;
            field += w;
            mixed = Add(mixed, Scale(b.colour, w));
        }
        mixed = Scale(mixed, 1.0f / field);
        Colour back = ramp.At(0.15f + 0.6f * y / 480.0f);
        back = Screen(back, Scale(mixed, std::min(field, 1.0f) * 0.35f));
        float inside = SmoothStep(0.96f, 1.04f, field);
        float lift = Clamp01((field - 1.0f) / 2.5f);
        Colour body = Mix(Scale(mixed, 0.8f), tone::kCream, lift * 0.45f);
        return Mix(back, body, inside);
    });
}

void PaintWaves(RgbImage& image, const ColourRamp& ramp)
{
    constexpr int kBands = 9;
    auto edge = [](int k, float x) {
        float fk = static_cast<float>(k);
        return 170.0f + fk * 36.0f + 10.0f * std::sin(x * 0.012f * (1.0f + fk * 0.15f) + fk * 1.7f) +
               5.0f * std::sin(x * 0.031f + fk);
    };
    FillEach(image, [&](float x, float y) {
        Colour sky = ramp.At(y / 170.0f * 0.25f);
        float d = std::hypot(x - 500.0f, y - 90.0f);
        sky = Screen(sky, Scale(tone::kGold, 0.5f * std::exp(-std::max(d - 38.0f, 0.0f) / 40.0f)));
        Colour c = Mix(sky, tone::kCream, Clamp01(38.0f - d + 0.5f));
        for (int k = 0; k < kBands; ++k) {
            float top = edge(k, x);
            float cover = Clamp01(y - top + 0.5f);
            if (cover <= 0.0f)
                break;
            Colour water = ramp.At(0.35f + 0.65f * static_cast<float>(k) / (kBands - 1));
            float inBand = y - top;
            water = Mix(water, Scale(water, 0.7f), Clamp01(inBand / 40.0f));
            water = Mix(water, tone::kCream, 0.55f * std::exp(-inBand / 2.5f));
            c = Mix(c, water, cover);
        }
        return c;
    });
}

void PaintHalftone(RgbImage& image, const ColourRamp& ramp)
{
    constexpr float kSpacing = 22.0f;
    const float cs = std::cos(0.45f), sn = std::sin(0.45f);
    FillEach(image, [&](float x, float y) {
        Colour back = Mix(tone::kNight, tone::kIndigo, y / 480.0f);
        float u = x * cs + y * sn, v = -x * sn + y * cs;
        float cu = std::round(u / kSpacing) * kSpacing, cv = std::round(v / kSpacing) * kSpacing;
        float px = cu * cs - cv * sn, py = cu * sn + cv * cs;  // the dot's centre on the picture
        float level = 0.12f + 0.88f * Clamp01(Wave(std::hypot(px - 210.0f, py - 190.0f) / 300.0f + 0.5f) * 0.7f +
                                             0.3f * (1.0f - py / 480.0f));
        float radius = kSpacing * 0.52f * std::sqrt(level);
        float cover = Clamp01(radius - std::hypot(u - cu, v - cv) + 0.5f);
        return Mix(back, ramp.At(0.25f + 0.75f * level), cover);
    });
}

void PaintRibbons(RgbImage& image, const ColourRamp& ramp)
{
    FillEach(image, [](float, float y) { return Mix(tone::kNight, tone::kIndigo, y / 480.0f); });
    for (int i = 0; i < 6; ++i) {
        float fi = static_cast<float>(i);
        for (int x = 0; x < image.width; ++x) {
            float fx = static_cast<float>(x) + 0.5f;
            float centre = 80.0f + fi * 64.0f + 40.0f * std::sin(fx * 0.008f + fi * 0.9f) + 20.0f * std::sin(fx * 0.017f + fi * 2.3f);
            float twist = std::sin(fx * 0.011f + fi);
            float half = 6.0f + 16.0f * twist * twist;
            Colour colour = ramp.At(fi / 5.0f * 0.8f + fx / 640.0f * 0.2f);
            for (int y = std::max(0, static_cast<int>(centre - half) - 1); y <= std::min(479, static_cast<int>(centre + half) + 1); ++y) {
                float d = std::fabs(static_cast<float>(y) + 0.5f - centre);
                float cover = Clamp01(half - d + 0.5f);
                if (cover <= 0.0f)
                    continue;
                float t = std::min(d / half, 1.0f);
                float shade = std::sqrt(1.0f - t * t);
                Colour c = Screen(Scale(colour, 0.35f + 0.75f * shade), Scale(tone::kCream, 0.5f * std::pow(shade, 12.0f)));
                image.Set(x, y, Mix(image.Get(x, y), c, cover));
            }
        }
    }
}

}  // namespace demo
