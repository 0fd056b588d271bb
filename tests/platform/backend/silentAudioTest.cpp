// The silent output: it pulls the mix on the real clock as a sound device would, and never after it closes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/backend/audio.h"
#include "platform/backend/backend.h"

namespace fennic::backend {
extern const AudioDriver g_silentAudio;
}

namespace fennic::test {
namespace {

using namespace std::chrono_literals;

struct Pulls {
    std::atomic<std::uint64_t> frames{0};
    std::atomic<bool> closed{false};
    std::atomic<bool> calledAfterClose{false};
};

void Render(void* context, std::int16_t* out, std::uint32_t count)
{
    Pulls* pulls = static_cast<Pulls*>(context);
    if (pulls->closed)
        pulls->calledAfterClose = true;
    for (std::uint32_t i = 0; i < count * 2; ++i)
        out[i] = 0;  // the whole buffer is the sink's to write
    pulls->frames += count;
}

TEST(SilentAudio, PullsNoFasterThanRealTimeAndStopsAtClose)
{
    const backend::AudioDriver& silent = backend::g_silentAudio;
    Pulls pulls;
    const backend::AudioSink sink{Render, nullptr, &pulls};
    std::uint32_t rate = 0;
    std::string error;
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(silent.open(sink, &rate, &error)) << error;
    EXPECT_EQ(rate, 44100u);
    EXPECT_FALSE(silent.open(sink, &rate, &error)) << "one output at a time";
    EXPECT_FALSE(error.empty());
    // A tenth of a second of sound, however long the machine takes to get there.
    for (int wait = 0; wait < 3000 && pulls.frames < 4410; ++wait)
        std::this_thread::sleep_for(5ms);
    silent.close();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    pulls.closed = true;
    EXPECT_GE(pulls.frames.load(), 4410u);
    EXPECT_LE(static_cast<double>(pulls.frames.load()), seconds * 44100 + 1) << "never ahead of the real clock";
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(pulls.calledAfterClose);
    silent.close();  // closing twice does nothing

    // It opens again after a close.
    pulls.closed = false;
    ASSERT_TRUE(silent.open(sink, &rate, &error));
    silent.close();
}

TEST(SilentAudio, HeadlessRunsKeepTheirOwnSound)
{
    // The tests run headless; asking for silent sound there changes nothing.
    EXPECT_TRUE(backend::Choose(backend::Kind::Headless, true));
    EXPECT_FALSE(backend::SilentSound());
    EXPECT_FALSE(backend::Choose(backend::Kind::Sdl, true));
}

}  // namespace
}  // namespace fennic::test
