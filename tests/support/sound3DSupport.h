// Helpers for the 3D sound tests: placed buffers, a plain listener, and what the two ears hear.
#pragma once

#include <cmath>
#include <vector>

#include "tests/support/soundTestSupport.h"
#include "tests/support/signalMeasures.h"

namespace fennic::test {

// Mean level of each side over a stretch of the mix, and the level of both together (their power sum).
struct Heard {
    double left = 0;
    double right = 0;

    double Level() const { return std::sqrt(left * left + right * right); }
    double Decibels(double reference) const { return 20.0 * std::log10(Level() / reference); }
};

inline Heard MeanLevels(const std::vector<std::int16_t>& mix)
{
    Heard heard;
    const std::size_t frames = mix.size() / 2;
    for (std::size_t i = 0; i < frames; ++i) {
        heard.left += mix[2 * i];
        heard.right += mix[2 * i + 1];
    }
    if (frames > 0) {
        heard.left /= static_cast<double>(frames);
        heard.right /= static_cast<double>(frames);
    }
    return heard;
}

// The frequency of the left side.
inline double CrossingFrequency(const std::vector<std::int16_t>& mix, double rate)
{
    return CrossingFrequency(mix.size() / 2, rate, [&](std::size_t i) { return mix[2 * i]; });
}

inline std::vector<std::uint8_t> Level16(std::size_t frames, int channels, std::int16_t value)
{
    return Samples16(std::vector<std::int16_t>(frames * channels, value));
}

class Sound3DTest : public SoundTest {
protected:
    static constexpr std::int16_t kLevel = 30000;

    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_NE(nullptr, m_device.m_pListener);
        SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    }

    void TearDown() override
    {
        for (IDirectSoundBuffer* buffer : m_buffers)
            buffer->Release();
        m_buffers.clear();
        SoundTest::TearDown();
    }

    // A listener at position facing front, still, with every factor 1 (or as given).
    void SetListener(D3DVECTOR position, D3DVECTOR front, D3DVECTOR top, float rolloff = 1.0f, float doppler = 1.0f,
                     float distanceFactor = 1.0f, D3DVECTOR velocity = {0, 0, 0})
    {
        DS3DLISTENER listener{};
        listener.dwSize = sizeof listener;
        listener.vPosition = position;
        listener.vVelocity = velocity;
        listener.vOrientFront = front;
        listener.vOrientTop = top;
        listener.flDistanceFactor = distanceFactor;
        listener.flRolloffFactor = rolloff;
        listener.flDopplerFactor = doppler;
        ASSERT_EQ(DS_OK, m_device.m_pListener->SetAllParameters(&listener, DS3D_IMMEDIATE));
    }

    // A 3D buffer (released at the end) and its 3D interface, which shares the buffer's reference.
    IDirectSound3DBuffer* Make3D(const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes,
                                 DWORD flags = DSBCAPS_CTRL3D, IDirectSoundBuffer** bufferOut = nullptr)
    {
        IDirectSoundBuffer* buffer = MakeBuffer(format, bytes, flags);
        if (!buffer)
            return nullptr;
        m_buffers.push_back(buffer);
        IDirectSound3DBuffer* placed = nullptr;
        EXPECT_EQ(DS_OK, buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&placed)));
        if (placed)
            placed->Release();  // the buffer's own reference keeps it
        if (bufferOut)
            *bufferOut = buffer;
        return placed;
    }

    // A looping constant level, mono 16-bit at the output's rate, already playing.
    IDirectSound3DBuffer* PlayLevel(DWORD flags = DSBCAPS_CTRL3D)
    {
        IDirectSoundBuffer* buffer = nullptr;
        IDirectSound3DBuffer* placed = Make3D(PcmFormat(1, 16, 44100), Level16(4410, 1, kLevel), flags, &buffer);
        if (buffer) {
            EXPECT_EQ(DS_OK, buffer->Play(0, 0, DSBPLAY_LOOPING));
        }
        return placed;
    }

    // What is heard once the ramps have settled: 50 ms of the mix after 30 ms let pass.
    static std::vector<std::int16_t> Settled(std::uint32_t ms = 50)
    {
        Take();
        Advance(30);
        Take();
        Advance(ms);
        return Take();
    }

    std::vector<IDirectSoundBuffer*> m_buffers;
};

}  // namespace fennic::test
