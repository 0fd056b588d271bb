// Helpers for the sound tests: WAVE files made in code, an open device, and the captured mix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessClock.h"
#include "platform/dsound/dsMixer.h"
#include "sound/fxDS.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"

namespace fennic::test {

inline WAVEFORMATEX PcmFormat(WORD channels, WORD bits, DWORD rate) { return PcmWaveFormat(channels, rate, bits); }

inline std::vector<std::uint8_t> Samples16(const std::vector<std::int16_t>& values)
{
    std::vector<std::uint8_t> bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(values[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>((values[i] >> 8) & 0xFF);
    }
    return bytes;
}

// A sine of the given frequency and peak, one value per frame and channel.
inline std::vector<std::int16_t> Sine16(std::size_t frames, int channels, double rate, double hz, double peak)
{
    std::vector<std::int16_t> values;
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            values.push_back(static_cast<std::int16_t>(std::lround(peak * std::sin(2 * M_PI * hz * i / rate))));
    return values;
}

inline void WriteWave(const std::string& path, const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes)
{
    ASSERT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(bytes.size()),
                              static_cast<DWORD>(bytes.size() / format.nBlockAlign), &format, bytes.data()));
}

// An open sound device on the headless backend, with virtual time at 0 and the capture running.
class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        backend::virtual_clock::Reset();
        backend::virtual_clock::SetReadStep(0);
        ASSERT_TRUE(m_device.Create(Window()));
        backend::headless_audio::StartCapture();
    }

    void TearDown() override
    {
        m_device.Release();
        backend::headless_audio::StopCapture();
        backend::virtual_clock::Reset();
    }

    static HWND Window()
    {
        static int anything;
        return reinterpret_cast<HWND>(&anything);
    }

    // Lets virtual time pass, which renders 44.1 frames a millisecond.
    static void Advance(std::uint32_t ms) { backend::virtual_clock::Advance(ms); }

    // The frames mixed since the last call, as left/right pairs.
    static std::vector<std::int16_t> Take() { return backend::headless_audio::TakeCapture(); }

    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes,
                                   DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY)
    {
        DSBUFFERDESC desc{};
        desc.dwSize = kDsBufferDescSize;
        desc.dwFlags = flags;
        desc.dwBufferBytes = static_cast<DWORD>(bytes.size());
        WAVEFORMATEX copy = format;
        desc.lpwfxFormat = &copy;
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(DS_OK, m_device.GetDirectSound()->CreateSoundBuffer(&desc, &buffer, nullptr));
        if (!buffer)
            return nullptr;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        EXPECT_EQ(DS_OK, buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0));
        std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(p1));
        EXPECT_EQ(DS_OK, buffer->Unlock(p1, n1, p2, n2));
        return buffer;
    }

    static std::uint32_t RampFrames() { return 44100 * dsound::Mixer::kRampMs / 1000; }

    FxDS m_device;
    ScratchDir m_dir;
};

// Peak of one channel over [from, to) frames.
inline int Peak(const std::vector<std::int16_t>& mix, int channel, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = from; i < to && 2 * i + 1 < mix.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(mix[2 * i + channel])));
    return peak;
}

}  // namespace fennic::test
