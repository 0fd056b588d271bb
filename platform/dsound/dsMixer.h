// The software mixer: every voice summed in floating point into 16-bit stereo for the audio device.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dsound/dsVoice.h"

namespace fennic::dsound {

class Mixer {
public:
    static constexpr std::uint32_t kChunkFrames = 512;
    static constexpr std::uint32_t kRampMs = 5;

    explicit Mixer(std::uint32_t rate = 44100);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The process-wide mixer that the sound stand-in plays through.
    static Mixer& Shared();

    // Guards the voice list and every voice's state. Render takes it; nothing else waits under it.
    std::mutex& Lock() { return m_lock; }

    // Under Lock().
    void AddVoice(Voice* voice);
    void RemoveVoice(Voice* voice);
    std::uint32_t Rate() const { return m_rate; }
    std::uint32_t RampFrames() const { return m_rate * kRampMs / 1000; }
    std::uint64_t FramesMixed() const { return m_framesMixed; }
    // The primary buffer's volume and pan, over the whole output.
    void SetMasterGains(float left, float right);

    // Mixes count frames into out (left, right); takes Lock(). No allocation, no waiting, no file.
    void Render(std::int16_t* out, std::uint32_t count);
    // Every voice stops and is lost; takes Lock().
    void LoseAll();

    // The audio device, shared by every user: the first open starts it, the last close stops it.
    bool OpenDevice(std::string* error);
    void CloseDevice();
    // After the device itself has gone, opens it again; true when it plays.
    bool ReviveDevice();

private:
    static void RenderThunk(void* context, std::int16_t* out, std::uint32_t count);
    static void LostThunk(void* context, bool gone);

    std::mutex m_lock;
    std::vector<Voice*> m_voices;
    std::uint32_t m_rate;
    std::uint64_t m_framesMixed = 0;
    float m_master[2] = {1.0f, 1.0f};
    float m_accumulator[kChunkFrames * 2];

    std::mutex m_deviceLock;  // opening and closing; taken before m_lock, never under it
    int m_deviceUsers = 0;
    std::atomic<bool> m_deviceGone{false};
};

}  // namespace fennic::dsound
