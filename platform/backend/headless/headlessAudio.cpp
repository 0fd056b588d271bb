// The headless audio device: renders on the virtual clock, keeps a capture, and can feign a loss.
#include <mutex>

#include "platform/backend/audio.h"
#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessClock.h"

namespace fennic::backend {
namespace {

constexpr std::uint32_t kChunkFrames = 1024;

struct HeadlessAudio {
    std::mutex lock;  // taken inside clock advances, so never held while adding or removing the listener
    bool open = false;
    bool removed = false;
    AudioSink sink{};
    int listenerId = 0;
    std::uint64_t baseMs = 0;      // virtual time when the device opened
    std::uint64_t framesDone = 0;  // frames rendered since baseMs
    bool capturing = false;
    std::vector<std::int16_t> capture;
    std::int16_t chunk[kChunkFrames * 2];
};

HeadlessAudio& Device()
{
    static HeadlessAudio* device = new HeadlessAudio;  // outlives every static that might still play
    return *device;
}

void OnAdvance(void*, std::uint64_t elapsedMs)
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    if (!device.open || device.removed)
        return;
    if (elapsedMs < device.baseMs) {  // the clock was reset: start counting again from here
        device.baseMs = elapsedMs;
        device.framesDone = 0;
        return;
    }
    std::uint64_t due = (elapsedMs - device.baseMs) * headless_audio::kRate / 1000;
    while (device.framesDone < due) {
        std::uint64_t left = due - device.framesDone;
        std::uint32_t count = left < kChunkFrames ? static_cast<std::uint32_t>(left) : kChunkFrames;
        device.sink.render(device.sink.context, device.chunk, count);
        if (device.capturing)
            device.capture.insert(device.capture.end(), device.chunk, device.chunk + count * 2);
        device.framesDone += count;
    }
}

bool HeadlessOpen(const AudioSink& sink, std::uint32_t* rate, std::string* error)
{
    HeadlessAudio& device = Device();
    const std::uint64_t now = virtual_clock::Elapsed();  // the clock's lock is never taken under ours
    {
        std::lock_guard<std::mutex> guard(device.lock);
        if (device.open) {
            if (error)
                *error = "the headless audio device is already open";
            return false;
        }
        device.open = true;
        device.removed = false;
        device.sink = sink;
        device.baseMs = now;
        device.framesDone = 0;
    }
    int id = virtual_clock::AddListener(OnAdvance, nullptr);
    std::lock_guard<std::mutex> guard(device.lock);
    device.listenerId = id;
    *rate = headless_audio::kRate;
    return true;
}

void HeadlessClose()
{
    HeadlessAudio& device = Device();
    int id;
    {
        std::lock_guard<std::mutex> guard(device.lock);
        if (!device.open)
            return;
        id = device.listenerId;
    }
    virtual_clock::RemoveListener(id);  // waits out a render in progress: both take the clock's lock
    std::lock_guard<std::mutex> guard(device.lock);
    device.open = false;
    device.removed = false;
    device.listenerId = 0;
    device.sink = AudioSink{};
}

}  // namespace

extern const AudioDriver g_headlessAudio = {"headless", HeadlessOpen, HeadlessClose};

namespace headless_audio {

bool IsOpen()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    return device.open;
}

std::uint64_t FramesRendered()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    return device.framesDone;
}

void StartCapture()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    device.capture.clear();
    device.capturing = true;
}

std::vector<std::int16_t> TakeCapture()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    std::vector<std::int16_t> taken;
    taken.swap(device.capture);
    return taken;
}

void StopCapture()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    device.capturing = false;
    device.capture.clear();
    device.capture.shrink_to_fit();
}

void InjectLoss()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    if (device.open && device.sink.lost)
        device.sink.lost(device.sink.context, false);
}

void InjectRemoval()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    if (!device.open || device.removed)
        return;
    device.removed = true;
    if (device.sink.lost)
        device.sink.lost(device.sink.context, true);
}

bool IsRemoved()
{
    HeadlessAudio& device = Device();
    std::lock_guard<std::mutex> guard(device.lock);
    return device.removed;
}

}  // namespace headless_audio
}  // namespace fennic::backend
