// A silent audio output: a thread pulls the mix on the real clock, 44100 frames a second, and drops it,
// so that play cursors, notifications and fades run as on a sound device where there is none.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/audio.h"

namespace fennic::backend {
namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kChunk = 1024;  // frames pulled at most in one call, as a device period
constexpr auto kPeriod = std::chrono::milliseconds(10);

struct SilentAudio {
    std::mutex lock;
    std::condition_variable stop;
    bool stopping = false;
    bool open = false;
    std::thread puller;
};

SilentAudio g_silent;

void Pull(AudioSink sink)
{
    std::vector<std::int16_t> frames(kChunk * 2);
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t pulled = 0;
    std::unique_lock<std::mutex> guard(g_silent.lock);
    while (!g_silent.stopping) {
        guard.unlock();
        // Frames that real time has covered since the start: the fraction is carried, nothing drifts.
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        const std::uint64_t due = static_cast<std::uint64_t>(elapsed.count()) * kRate / 1000000;
        while (pulled < due) {
            const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::uint64_t>(due - pulled, kChunk));
            sink.render(sink.context, frames.data(), count);
            pulled += count;
        }
        guard.lock();
        g_silent.stop.wait_for(guard, kPeriod, [] { return g_silent.stopping; });
    }
}

bool SilentOpen(const AudioSink& sink, std::uint32_t* rate, std::string* error)
{
    std::lock_guard<std::mutex> guard(g_silent.lock);
    if (g_silent.open) {
        if (error)
            *error = "the silent output is already open";
        return false;
    }
    g_silent.stopping = false;
    g_silent.open = true;
    *rate = kRate;
    g_silent.puller = std::thread(Pull, sink);
    return true;
}

void SilentClose()
{
    std::thread puller;
    {
        std::lock_guard<std::mutex> guard(g_silent.lock);
        if (!g_silent.open)
            return;
        g_silent.stopping = true;
        g_silent.open = false;
        puller = std::move(g_silent.puller);
    }
    g_silent.stop.notify_all();
    puller.join();  // after this the sink is never called again
}

}  // namespace

extern const AudioDriver g_silentAudio = {"silent", SilentOpen, SilentClose};

}  // namespace fennic::backend
