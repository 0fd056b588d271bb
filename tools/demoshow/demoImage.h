// Colours, colour ramps and RGB pictures for the demo-show maker.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace demo {

// A colour with channels from 0 to 1.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Colour Scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

inline Colour Add(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// Smooth 0..1 step between two edges.
inline float SmoothStep(float edge0, float edge1, float x)
{
    float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Colour from 0xRRGGBB.
constexpr Colour Hex(std::uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

// A gradient through evenly spaced colour stops; positions outside 0..1 are clamped.
class ColourRamp {
public:
    ColourRamp(std::initializer_list<Colour> stops) : m_stops(stops) {}

    Colour At(float t) const
    {
        if (m_stops.size() == 1)
            return m_stops.front();
        float position = Clamp01(t) * static_cast<float>(m_stops.size() - 1);
        std::size_t index = std::min(static_cast<std::size_t>(position), m_stops.size() - 2);
        float local = SmoothStep(0.0f, 1.0f, position - static_cast<float>(index));
        return Mix(m_stops[index], m_stops[index + 1], local);
    }

private:
    std::vector<Colour> m_stops;
};

// Eight-bit RGB pixels, rows top to bottom, three bytes a pixel with no gap.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}

    std::uint8_t* At(int x, int y) { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }

    Colour Get(int x, int y) const
    {
        const std::uint8_t* p = At(x, y);
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }

    void Set(int x, int y, Colour c)
    {
        std::uint8_t* p = At(x, y);
        p[0] = ToByte(c.r);
        p[1] = ToByte(c.g);
        p[2] = ToByte(c.b);
    }

    // Lays a colour over a pixel with the given coverage (0 keeps the pixel, 1 replaces it).
    void Blend(int x, int y, Colour c, float coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
            return;
        Set(x, y, Mix(Get(x, y), c, Clamp01(coverage)));
    }

    static std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); }
};

}  // namespace demo
