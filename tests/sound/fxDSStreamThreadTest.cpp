// The stream's workers: none outlives its buffer, two streams play side by side, failures end cleanly,
// damaged files end instead of spinning, and the headless run is the same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/backend/headless/headlessClock.h"
#include "platform/win32/debugOutput.h"
#include "platform/win32/sync.h"
#include "sound/fxDSStreamBuffer.h"
#include "tests/sound/streamTestSupport.h"

namespace fennic::test {
namespace {

// Threads of this process now.
std::size_t ThreadCount()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        static_cast<void>(entry);
        ++count;
    }
    return count;
}

// A thread whose procedure has returned may take a moment to be gone from the process.
bool ThreadsBackTo(std::size_t count)
{
    for (int i = 0; i < 2000; ++i) {
        if (ThreadCount() <= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A sound buffer passed through to the real one, with calls that can be made to fail.
class FailingBuffer final : public IDirectSoundBuffer {
public:
    explicit FailingBuffer(IDirectSoundBuffer* real) : m_real(real) {}
    std::atomic<bool> failCursor{false};
    std::atomic<bool> failLock{false};

    HRESULT QueryInterface(REFIID riid, void** object) override { return m_real->QueryInterface(riid, object); }
    ULONG AddRef() override { return m_real->AddRef(); }
    ULONG Release() override
    {
        ULONG left = m_real->Release();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetCaps(LPDSBCAPS caps) override { return m_real->GetCaps(caps); }
    HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override
    {
        return failCursor ? DSERR_GENERIC : m_real->GetCurrentPosition(play, write);
    }
    HRESULT GetFormat(LPWAVEFORMATEX f, DWORD n, LPDWORD w) override { return m_real->GetFormat(f, n, w); }
    HRESULT GetVolume(LPLONG v) override { return m_real->GetVolume(v); }
    HRESULT GetPan(LPLONG p) override { return m_real->GetPan(p); }
    HRESULT GetFrequency(LPDWORD f) override { return m_real->GetFrequency(f); }
    HRESULT GetStatus(LPDWORD s) override { return m_real->GetStatus(s); }
    HRESULT Initialize(LPDIRECTSOUND s, LPCDSBUFFERDESC d) override { return m_real->Initialize(s, d); }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* a1, LPDWORD b1, LPVOID* a2, LPDWORD b2, DWORD flags) override
    {
        return failLock ? DSERR_BUFFERLOST : m_real->Lock(offset, bytes, a1, b1, a2, b2, flags);
    }
    HRESULT Play(DWORD r, DWORD p, DWORD f) override { return m_real->Play(r, p, f); }
    HRESULT SetCurrentPosition(DWORD p) override { return m_real->SetCurrentPosition(p); }
    HRESULT SetFormat(LPCWAVEFORMATEX f) override { return m_real->SetFormat(f); }
    HRESULT SetVolume(LONG v) override { return m_real->SetVolume(v); }
    HRESULT SetPan(LONG p) override { return m_real->SetPan(p); }
    HRESULT SetFrequency(DWORD f) override { return m_real->SetFrequency(f); }
    HRESULT Stop() override { return m_real->Stop(); }
    HRESULT Unlock(LPVOID a1, DWORD b1, LPVOID a2, DWORD b2) override { return m_real->Unlock(a1, b1, a2, b2); }
    HRESULT Restore() override { return m_real->Restore(); }

private:
    ~FailingBuffer() = default;
    IDirectSoundBuffer* m_real;
};

class FxDSStreamThreadTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // A sanitizer's runtime may start a thread of its own at the first thread made: made here.
        std::thread([] {}).join();
        m_threads = ThreadCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(0, FxDSStreamCount());
        EXPECT_TRUE(ThreadsBackTo(m_threads)) << "a worker is still running";
        SoundTest::TearDown();
    }

    std::string File(const WAVEFORMATEX& format, std::size_t frames, int seed = 1, const char* name = "s.wav")
    {
        std::string path = m_dir.File(name);
        WriteWave(path, format, DistinctSamples(format, frames, seed));
        return path;
    }

    std::size_t m_threads = 0;
};

TEST_F(FxDSStreamThreadTest, ABufferDestroyedWhilePlayingIsForgottenByItsWorkerAndTheList)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::string path = File(format, 40000);
    for (int round = 0; round < 20; ++round) {
        auto stream = std::make_unique<FxDSStreamBuffer>();
        SmallBlocks(*stream, format);
        ASSERT_TRUE(stream->Load(&m_device, path.c_str()));
        ASSERT_TRUE(stream->PlayStream(round % 2 == 0));
        Advance(static_cast<std::uint32_t>(round * 7));
        if (round % 3 == 0)
            SetEvent(stream->m_hEvents[0]);  // its worker is at a refill while the buffer goes
        stream.reset();
        EXPECT_EQ(0, FxDSStreamCount());
        Take();
        Advance(50);  // nothing plays, nothing touches the memory that was the buffer
        const std::vector<std::int16_t> after = Take();
        EXPECT_EQ(0, Peak(after, 0, 0, after.size() / 2));
    }
}

TEST_F(FxDSStreamThreadTest, CloseInTheMiddleOfARefillWaitsForIt)
{
    // The worker is woken and refilling on its own thread while Close runs on this one.
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::string path = File(format, 40000);
    for (int round = 0; round < 50; ++round) {
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, path.c_str()));
        ASSERT_TRUE(stream.PlayStream(TRUE));
        Advance(0);
        for (int k = 0; k < round % 5; ++k)
            SetEvent(stream.m_hEvents[0]);
        stream.Close();
        EXPECT_EQ(nullptr, stream.m_hEvents[0]);
        EXPECT_EQ(0, FxDSStreamCount());
    }
}

TEST_F(FxDSStreamThreadTest, TwoStreamsPlayTogetherWithoutGaps)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::vector<std::uint8_t> first = DistinctSamples(format, 44100, 1);
    const std::vector<std::uint8_t> second = DistinctSamples(format, 30000, 2);
    WriteWave(m_dir.File("a.wav"), format, first);
    WriteWave(m_dir.File("b.wav"), format, second);
    FxDSStreamBuffer a;
    FxDSStreamBuffer b;
    SmallBlocks(a, format);
    SmallBlocks(b, format, 300);
    ASSERT_TRUE(a.Load(&m_device, m_dir.File("a.wav").c_str()));
    ASSERT_TRUE(b.Load(&m_device, m_dir.File("b.wav").c_str()));
    Take();
    ASSERT_TRUE(a.PlayStream(FALSE));
    ASSERT_TRUE(b.PlayStream(TRUE));
    Advance(1500);
    const std::vector<std::int16_t> mix = Take();
    const std::vector<std::int16_t> one = MixOf(format, first);
    const std::vector<std::int16_t> two = MixOf(format, second);
    ASSERT_GE(mix.size(), one.size() + 44100);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const int expected = (i < one.size() ? one[i] : 0) + two[i % two.size()];
        ASSERT_EQ(expected, mix[i]) << "frame " << i / 2;
    }
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
}

TEST_F(FxDSStreamThreadTest, WithTheSoundLockActiveTheStreamPlaysTheSame)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::vector<std::uint8_t> bytes = DistinctSamples(format, 9000);
    WriteWave(m_dir.File("a.wav"), format, bytes);
    FxDSInitLock();
    {
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, m_dir.File("a.wav").c_str()));
        Take();
        ASSERT_TRUE(stream.PlayStream(TRUE));
        Advance(500);
        const std::vector<std::int16_t> mix = Take();
        const std::vector<std::int16_t> pass = MixOf(format, bytes);
        EXPECT_EQ(-1, FirstDifference(mix, pass));
        EXPECT_EQ(-1, FirstDifference(mix, pass, 9000));
        ASSERT_TRUE(stream.Stop());
        Advance(20);
    }
    FxDSDeleteLock();
}

TEST_F(FxDSStreamThreadTest, AFailedHandOverOfThePositionsReleasesTheStartedWorker)
{
    // Positions beyond the buffer are refused after the worker has started.
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    FxDSStreamBuffer stream;
    stream.m_wi.dwNotifyStep = 441 * 4;
    stream.m_wi.dwBufferSize = 8 * stream.m_wi.dwNotifyStep;
    ASSERT_TRUE(stream.Load(&m_device, File(format, 40000).c_str()));
    trace::Capture trace;
    EXPECT_TRUE(stream.PlayStream(TRUE));  // plays on without refills
    Advance(0);
    EXPECT_EQ(nullptr, stream.m_hEvents[0]);
    EXPECT_EQ(nullptr, stream.m_hEvents[1]);
    EXPECT_EQ(0, FxDSStreamCount());
    const std::vector<std::string> lines = trace.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Fennic> size: 0\n", lines[lines.size() - 2]);
    EXPECT_EQ("Fennic> Exiting thread\n", lines.back());
    EXPECT_TRUE(ThreadsBackTo(m_threads));
    Advance(100);
    EXPECT_TRUE(stream.IsPlaying());
}

TEST_F(FxDSStreamThreadTest, AFailedCursorQueryAddsNothingToTheProgress)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format);
    ASSERT_TRUE(stream.Load(&m_device, File(format, 40000).c_str()));
    auto* failing = new FailingBuffer(stream.m_pDSB);
    stream.m_pDSB = failing;
    ASSERT_TRUE(stream.PlayStream(TRUE));
    Advance(0);
    trace::Capture trace;
    failing->failCursor = true;
    Advance(25);  // two blocks
    const FxDSWaveInfo wi = stream.GetWaveInfo();
    EXPECT_EQ(0u, wi.dwProgress);
    EXPECT_EQ(0u, wi.dwLastPos);
    EXPECT_EQ(2 * wi.dwNotifyStep, wi.dwWriteOffset);  // the refills went on
    const std::vector<std::string> lines = trace.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("Fennic> GetCurrentPos returned failure\n", lines[0]);
    EXPECT_EQ("Fennic> CurrentPos = 0 and LastPos = 0\n", lines[1]);

    // A block that cannot be locked is tried again at the next event.
    failing->failCursor = false;
    failing->failLock = true;
    trace.Clear();
    Advance(10);
    EXPECT_EQ(2 * wi.dwNotifyStep, stream.GetWaveInfo().dwWriteOffset);
    const std::vector<std::string> failed = trace.Lines();
    EXPECT_NE(std::find(failed.begin(), failed.end(), "Fennic> Can't lock buffer\n"), failed.end());
    failing->failLock = false;
    Advance(10);
    EXPECT_EQ(3 * wi.dwNotifyStep, stream.GetWaveInfo().dwWriteOffset);
}

TEST_F(FxDSStreamThreadTest, ALoopingStreamWhoseDataCannotBeReadAgainEndsInSilence)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    struct Case {
        const char* what;
        std::size_t frames;
        bool cutAfterLoad;
    } cases[] = {{"a file cut short while it streams", 40000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File(format, c.frames);
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, path.c_str()));
        if (c.cutAfterLoad)  // nothing of the samples is left on disk once the first fill is made
            std::filesystem::resize_file(path, stream.m_ckData.dwDataOffset);
        trace::Capture trace;
        ASSERT_TRUE(stream.PlayStream(TRUE));
        bool stopped = false;
        for (int t = 0; t < 300 && !stopped; ++t) {
            Advance(10);
            stopped = !stream.IsPlaying();
        }
        EXPECT_TRUE(stopped) << "the stream played on";
        EXPECT_LT(trace.Lines().size(), 1000u);
        stream.Close();
    }
}

TEST_F(FxDSStreamThreadTest, DataWithoutAWholeFrameIsRefusedAsALoadedSoundIs)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::string path = File(format, 0);
    FxDSStreamBuffer stream;
    EXPECT_FALSE(stream.Load(&m_device, path.c_str()));
    EXPECT_STREQ("nosamples", WaveFileFailureReason());
    FxDSBuffer loaded;
    EXPECT_FALSE(loaded.Load(&m_device, path.c_str()));
    EXPECT_STREQ("nosamples", WaveFileFailureReason());
}

TEST_F(FxDSStreamThreadTest, AThousandCyclesWithBuffersDestroyedWhilePlayingAndTwoStreams)
{
    const WAVEFORMATEX format = PcmFormat(1, 16, 44100);
    const std::string first = File(format, 3000, 1, "a.wav");
    const std::string second = File(format, 700, 2, "b.wav");
    for (int cycle = 0; cycle < 1000; ++cycle) {
        auto a = std::make_unique<FxDSStreamBuffer>();
        auto b = std::make_unique<FxDSStreamBuffer>();
        SmallBlocks(*a, format, 64);
        SmallBlocks(*b, format, 32);
        ASSERT_TRUE(a->Load(&m_device, first.c_str()));
        ASSERT_TRUE(a->PlayStream(cycle % 2));
        if (cycle % 4 == 0) {
            ASSERT_TRUE(b->Load(&m_device, second.c_str()));
            ASSERT_TRUE(b->PlayStream(cycle % 3 == 0));
        }
        Advance(static_cast<std::uint32_t>(cycle % 13));
        switch (cycle % 3) {
        case 0:
            a.reset();  // while playing
            break;
        case 1:
            a->Stop();
            Advance(2);
            a->PlayStream(FALSE);
            Advance(1);
            a->Close();
            break;
        default:
            a->Stop();
            break;
        }
        b.reset();
        a.reset();
        ASSERT_EQ(0, FxDSStreamCount()) << "cycle " << cycle;
    }
}

TEST_F(FxDSStreamThreadTest, AHeadlessStreamingRunIsTheSameEveryTime)
{
    const WAVEFORMATEX format = PcmFormat(2, 8, 44100);
    const std::string first = File(format, 30000, 1, "a.wav");
    const std::string second = File(format, 5000, 2, "b.wav");
    auto run = [&](std::vector<std::int16_t>* mix, std::vector<std::string>* lines) {
        // Each run on a device opened afresh at time 0.
        m_device.Release();
        backend::virtual_clock::Reset();
        backend::virtual_clock::SetReadStep(0);
        ASSERT_TRUE(m_device.Create(Window()));
        Take();
        trace::Capture trace;
        {
            FxDSStreamBuffer a;
            FxDSStreamBuffer b;
            SmallBlocks(a, format, 200);
            ASSERT_TRUE(a.Load(&m_device, first.c_str()));
            ASSERT_TRUE(b.Load(&m_device, second.c_str()));
            ASSERT_TRUE(a.PlayStream(TRUE));
            Advance(333);
            ASSERT_TRUE(b.PlayStream(FALSE));
            Advance(500);
            a.Stop();
            Advance(17);
            ASSERT_TRUE(a.PlayStream(FALSE));
            Advance(900);
        }
        *mix = Take();
        *lines = trace.Lines();
    };
    std::vector<std::int16_t> mix[2];
    std::vector<std::string> lines[2];
    run(&mix[0], &lines[0]);
    run(&mix[1], &lines[1]);
    EXPECT_GT(mix[0].size(), 2u * 44100);
    EXPECT_EQ(mix[0], mix[1]);
    // Two workers woken at the same moment may write their lines in either order; the lines are the same.
    for (std::vector<std::string>& each : lines)
        std::sort(each.begin(), each.end());
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
}  // namespace fennic::test
