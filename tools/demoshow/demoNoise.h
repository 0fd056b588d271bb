// Seeded random numbers and smooth value noise, the same on every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace demo {

// xorshift32: small, fast and fixed by its seed (the standard distributions differ between libraries).
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint32_t m_state;
};

inline float LatticeValue(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}

// Value noise in [0, 1], smooth between the integer lattice points.
inline float ValueNoise(float x, float y, std::uint32_t seed)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
    float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Several octaves of value noise, in [0, 1].
inline float Fractal(float x, float y, int octaves, std::uint32_t seed)
{
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += ValueNoise(x, y, seed + static_cast<std::uint32_t>(i)) * amplitude;
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

}  // namespace demo
