// Mixing into the output, one clamp at the end, and the audio device's life.
#include "platform/dsound/dsMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/audio.h"

namespace fennic::dsound {
namespace {

// The one clamp of the mix, rounding half away from zero; plain arithmetic that the compiler inlines.
inline std::int16_t ToSample(float value)
{
    value = std::min(32767.0f, std::max(-32768.0f, value));
    return static_cast<std::int16_t>(static_cast<int>(value + std::copysign(0.5f, value)));
}

}  // namespace

Mixer::Mixer(std::uint32_t rate) : m_rate(rate)
{
    m_voices.reserve(64);
}

Mixer& Mixer::Shared()
{
    static Mixer* mixer = new Mixer;  // lives as long as any audio thread might call it
    return *mixer;
}

void Mixer::AddVoice(Voice* voice) { m_voices.push_back(voice); }

void Mixer::RemoveVoice(Voice* voice) { m_voices.erase(std::remove(m_voices.begin(), m_voices.end(), voice), m_voices.end()); }

void Mixer::Render(std::int16_t* out, std::uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (count > 0) {
        const std::uint32_t n = std::min(count, kChunkFrames);
        std::fill(m_accumulator, m_accumulator + 2 * n, 0.0f);
        for (Voice* voice : m_voices)
            voice->Mix(m_accumulator, n, m_rate);
        const float scaleLeft = m_master[0] * 32768.0f, scaleRight = m_master[1] * 32768.0f;
        for (std::uint32_t f = 0; f < n; ++f) {
            out[2 * f] = ToSample(m_accumulator[2 * f] * scaleLeft);
            out[2 * f + 1] = ToSample(m_accumulator[2 * f + 1] * scaleRight);
        }
        out += 2 * n;
        count -= n;
        m_framesMixed += n;
    }
}

void Mixer::SetMasterGains(float left, float right)
{
    m_master[0] = left;
    m_master[1] = right;
}

void Mixer::LoseAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (Voice* voice : m_voices)
        voice->Lose();
}

void Mixer::RenderThunk(void* context, std::int16_t* out, std::uint32_t count)
{
    static_cast<Mixer*>(context)->Render(out, count);
}

void Mixer::LostThunk(void* context, bool gone)
{
    Mixer* mixer = static_cast<Mixer*>(context);
    if (gone)
        mixer->m_deviceGone.store(true);
    mixer->LoseAll();
}

bool Mixer::OpenDevice(std::string* error)
{
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (m_deviceUsers == 0) {
        std::uint32_t rate = 0;
        {
            // The rate is settled before the device first pulls, so the render sees the right one.
            std::lock_guard<std::mutex> guard(m_lock);
            m_rate = 44100;
        }
        const backend::AudioSink sink{RenderThunk, LostThunk, this};
        if (!backend::Audio().open(sink, &rate, error))
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        m_rate = rate;
        m_deviceGone.store(false);
    }
    ++m_deviceUsers;
    return true;
}

void Mixer::CloseDevice()
{
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (m_deviceUsers > 0 && --m_deviceUsers == 0) {
        backend::Audio().close();
        m_deviceGone.store(false);
    }
}

bool Mixer::ReviveDevice()
{
    if (!m_deviceGone.load())
        return true;
    std::lock_guard<std::mutex> device(m_deviceLock);
    if (!m_deviceGone.load())
        return true;
    if (m_deviceUsers == 0)
        return false;
    backend::Audio().close();
    std::uint32_t rate = 0;
    const backend::AudioSink sink{RenderThunk, LostThunk, this};
    if (!backend::Audio().open(sink, &rate, nullptr))
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    m_rate = rate;
    m_deviceGone.store(false);
    return true;
}

}  // namespace fennic::dsound
