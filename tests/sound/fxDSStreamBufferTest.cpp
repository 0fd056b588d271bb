// FxDSStreamBuffer on the headless output: sizes, the streamed samples, looping, stop and replay, positions, traces.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/backend/headless/headlessAudio.h"
#include "platform/win32/debugOutput.h"
#include "platform/win32/sync.h"
#include "sound/fxDSStreamBuffer.h"
#include "sound/fxDSStreamLock.h"
#include "tests/sound/streamTestSupport.h"

namespace fennic::test {
namespace {

class FxDSStreamBufferTest : public SoundTest {
protected:
    std::string File(const WAVEFORMATEX& format, const std::vector<std::uint8_t>& bytes, const char* name = "s.wav")
    {
        std::string path = m_dir.File(name);
        WriteWave(path, format, bytes);
        return path;
    }

    std::string Text(const char* name, const std::string& text)
    {
        std::string path = m_dir.File(name);
        WriteFileBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return path;
    }

    // Lets time pass 10 ms at a time until the stream has stopped itself; false if it plays on.
    static bool RunUntilStopped(FxDSStreamBuffer& stream, std::uint32_t limitMs)
    {
        for (std::uint32_t t = 0; t < limitMs; t += 10) {
            Advance(10);
            if (!stream.IsPlaying())
                return true;
        }
        return false;
    }
};

TEST_F(FxDSStreamBufferTest, RecordsItsRuntimeClassWithCObjectAsBase)
{
    FxDSStreamBuffer stream;
    CRuntimeClass* record = stream.GetRuntimeClass();
    EXPECT_STREQ("FxDSStreamBuffer", record->m_lpszClassName);
    EXPECT_EQ(static_cast<int>(sizeof(FxDSStreamBuffer)), record->m_nObjectSize);
    EXPECT_EQ(RUNTIME_CLASS(CObject), record->m_pBaseClass);
    EXPECT_EQ(nullptr, record->CreateObject());
    EXPECT_EQ(0x181E0u, FXDSSTREAM_FLAGS);
}

TEST_F(FxDSStreamBufferTest, LoadTakesSizesFromTheFormatUnlessTheCallerSetThem)
{
    struct Case {
        WORD channels, bits;
        DWORD rate;
        DWORD step, size;  // set by the caller before Load; 0 for none
        DWORD wantStep, wantSize;
    } cases[] = {
        {2, 16, 44100, 0, 0, 2757 * 4, 2757 * 4 * 16},  // a sixteenth of a second, whole frames
        {1, 8, 22050, 0, 0, 1379, 1379 * 16},
        {1, 16, 11025, 0, 0, 690 * 2, 690 * 2 * 16},
        {2, 16, 44100, 400, 6400, 400, 6400},  // the caller's own sizes stay
        {2, 16, 44100, 800, 0, 800, 800 * 16},
        {2, 16, 44100, 0, 16000, 1000, 16000},
        {2, 16, 44100, 0, 17000, 1060, 16960},  // a sixteenth rounded down to whole frames, and 16 of them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.bits << " at " << c.rate << ", set " << c.step
                                        << "/" << c.size);
        const WAVEFORMATEX format = PcmFormat(c.channels, c.bits, c.rate);
        const std::string path = File(format, DistinctSamples(format, 100));
        FxDSStreamBuffer stream;
        stream.m_wi.dwNotifyStep = c.step;
        stream.m_wi.dwBufferSize = c.size;
        trace::Capture trace;
        ASSERT_TRUE(stream.Load(&m_device, path.c_str()));
        EXPECT_EQ(c.wantStep, stream.m_wi.dwNotifyStep);
        EXPECT_EQ(c.wantSize, stream.m_wi.dwBufferSize);
        EXPECT_EQ(FXDSSTREAM_FLAGS, stream.m_dsbd.dwFlags);
        EXPECT_EQ(c.wantSize, stream.m_dsbd.dwBufferBytes);
        ASSERT_FALSE(trace.Lines().empty());
        EXPECT_EQ("Fennic> BufferSize = " + std::to_string(c.wantSize) + "\n", trace.Lines()[0]);
        EXPECT_NE(nullptr, stream.m_pNotify);
        EXPECT_NE(nullptr, stream.m_hmmio);
        EXPECT_EQ(0u, stream.m_wi.dwWriteOffset);
        EXPECT_FALSE(stream.m_wi.bPlayDone);
    }
}

TEST_F(FxDSStreamBufferTest, ABufferSizeSetAloneIsMadeOfSixteenWholeBlocks)
{
    // A buffer longer than its 16 blocks would be refilled a block behind at every turn.
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::vector<std::uint8_t> bytes = DistinctSamples(format, 3 * 44100);
    FxDSStreamBuffer stream;
    stream.m_wi.dwBufferSize = 17000;
    ASSERT_TRUE(stream.Load(&m_device, File(format, bytes).c_str()));
    EXPECT_EQ(16 * stream.m_wi.dwNotifyStep, stream.m_wi.dwBufferSize);
    Take();
    ASSERT_TRUE(stream.PlayStream(FALSE));
    Advance(3000);
    EXPECT_EQ(-1, FirstDifference(Take(), MixOf(format, bytes)));

    // Too small for 16 frames: no buffer is made, rather than one whose blocks are empty.
    FxDSStreamBuffer tiny;
    tiny.m_wi.dwBufferSize = 40;
    EXPECT_FALSE(tiny.Load(&m_device, File(format, bytes).c_str()));
    EXPECT_EQ(nullptr, tiny.m_pDSB);
    EXPECT_EQ(nullptr, tiny.m_hmmio);
}

TEST_F(FxDSStreamBufferTest, TheFirstFillPadsWithTheFormatsSilence)
{
    for (WORD bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const WAVEFORMATEX format = PcmFormat(1, bits, 44100);
        const std::vector<std::uint8_t> bytes = DistinctSamples(format, 100);
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, File(format, bytes).c_str()));
        EXPECT_TRUE(stream.m_wi.bFoundEnd);  // shorter than one block
        LPVOID p = nullptr;
        DWORD n = 0;
        ASSERT_EQ(DS_OK, stream.m_pDSB->Lock(0, stream.m_wi.dwBufferSize, &p, &n, nullptr, nullptr, 0));
        const auto* held = static_cast<const std::uint8_t*>(p);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), held));
        EXPECT_TRUE(std::all_of(held + bytes.size(), held + n, [&](std::uint8_t b) { return b == (bits == 8 ? 0x80 : 0x00); }));
        stream.m_pDSB->Unlock(p, n, nullptr, 0);
    }
}

TEST_F(FxDSStreamBufferTest, PlayedOnceTheMixIsTheFileThenSilenceAndTheStreamStopsItself)
{
    // Blocks of 441 frames, a buffer of 7056: shorter than a block, between a block and the buffer,
    // many buffers, and data ending a few bytes before a block's end.
    struct Case {
        WORD channels, bits;
        std::size_t frames;
    } cases[] = {{2, 16, 300}, {1, 8, 300}, {1, 16, 3000}, {2, 8, 3000}, {2, 16, 40000},
                 {1, 8, 40000}, {2, 16, 20 * 441 - 2}, {1, 16, 441 * 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.frames << " frames");
        const WAVEFORMATEX format = PcmFormat(c.channels, c.bits, 44100);
        const std::vector<std::uint8_t> bytes = DistinctSamples(format, c.frames);
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, File(format, bytes).c_str()));
        Take();
        ASSERT_TRUE(stream.PlayStream(FALSE));
        const std::uint32_t playMs = static_cast<std::uint32_t>(c.frames * 1000 / 44100);
        ASSERT_TRUE(RunUntilStopped(stream, playMs + 1000)) << "the stream played on";
        Advance(200);
        const std::vector<std::int16_t> mix = Take();
        ASSERT_GT(mix.size(), 2 * c.frames + 2 * 44100 / 10);
        EXPECT_EQ(-1, FirstDifference(mix, MixOf(format, bytes)));
        EXPECT_EQ(0, Peak(mix, 0, c.frames, mix.size() / 2));
        EXPECT_EQ(0, Peak(mix, 1, c.frames, mix.size() / 2));
        // Stopped by its worker: rewound and filled again, ready to play.
        const FxDSWaveInfo wi = stream.GetWaveInfo();
        EXPECT_FALSE(wi.bPlayDone);
        EXPECT_EQ(0u, wi.dwWriteOffset);
    }
}

TEST_F(FxDSStreamBufferTest, LoopingPassesFollowEachOtherWithoutGapOrRepeat)
{
    struct Case {
        WORD channels, bits;
        std::size_t frames;
    } cases[] = {{2, 16, 3000}, {1, 8, 300}, {2, 16, 441 * 20 + 7}, {1, 16, 441 * 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.frames << " frames");
        const WAVEFORMATEX format = PcmFormat(c.channels, c.bits, 44100);
        const std::vector<std::uint8_t> bytes = DistinctSamples(format, c.frames);
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, File(format, bytes).c_str()));
        Take();
        ASSERT_TRUE(stream.PlayStream(TRUE));
        Advance(static_cast<std::uint32_t>(3 * c.frames * 1000 / 44100 + 20));
        const std::vector<std::int16_t> mix = Take();
        ASSERT_GE(mix.size(), 6 * c.frames);
        const std::vector<std::int16_t> pass = MixOf(format, bytes);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(-1, FirstDifference(mix, pass, n * c.frames)) << "pass " << n;
        EXPECT_TRUE(stream.IsPlaying());
        EXPECT_FALSE(stream.GetWaveInfo().bFoundEnd);
    }
}

TEST_F(FxDSStreamBufferTest, StopThenPlayStreamStartsFromTheBeginning)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::vector<std::uint8_t> bytes = DistinctSamples(format, 40000);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format);
    ASSERT_TRUE(stream.Load(&m_device, File(format, bytes).c_str()));
    ASSERT_TRUE(stream.PlayStream(FALSE));
    Advance(300);
    trace::Capture trace;
    ASSERT_TRUE(stream.Stop());
    EXPECT_FALSE(stream.IsPlaying());
    const std::vector<std::string> stopLines = {"Fennic> Stop Stream.\n", "Fennic> Resetting wave player\n",
                                                "Fennic> Reset: Filldatabuffer\n"};
    const std::vector<std::string> lines = trace.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(stopLines, std::vector<std::string>(lines.begin(), lines.begin() + 3));
    Advance(50);
    Take();
    ASSERT_TRUE(stream.PlayStream(TRUE));
    Advance(400);
    EXPECT_EQ(-1, FirstDifference(Take(), MixOf(format, bytes)));
}

TEST_F(FxDSStreamBufferTest, OnAClosedBufferStopAndPlayStreamReturnFalseWithoutATrace)
{
    const WAVEFORMATEX format = PcmFormat(1, 16, 44100);
    const std::string path = File(format, DistinctSamples(format, 100));
    FxDSStreamBuffer never;
    FxDSStreamBuffer closed;
    ASSERT_TRUE(closed.Load(&m_device, path.c_str()));
    closed.Close();
    EXPECT_EQ(nullptr, closed.m_pDSB);
    EXPECT_EQ(nullptr, closed.m_hmmio);
    EXPECT_EQ(nullptr, closed.m_pwfx);
    trace::Capture trace;
    for (FxDSStreamBuffer* stream : {&never, &closed}) {
        EXPECT_FALSE(stream->Stop());
        EXPECT_FALSE(stream->PlayStream(TRUE));
        stream->Close();  // again: harmless
    }
    EXPECT_EQ("", trace.Text());
}

TEST_F(FxDSStreamBufferTest, LoadRefusesWhatItCannotStreamAndKeepsNothingOpen)
{
    const WAVEFORMATEX pcm = PcmFormat(2, 16, 44100);
    WAVEFORMATEX mulaw = PcmFormat(1, 8, 8000);
    mulaw.wFormatTag = 7;
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", m_dir.File("missing.wav")},
        {"not PCM", File(mulaw, std::vector<std::uint8_t>(800, 0x7F), "mulaw.wav")},
        {"not a WAVE file", Text("text.wav", "not a sound at all, only some words")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxDSStreamBuffer stream;
        EXPECT_FALSE(stream.Load(&m_device, c.path.c_str()));
        EXPECT_EQ(nullptr, stream.m_hmmio);
        EXPECT_EQ(nullptr, stream.m_pwfx);
        EXPECT_EQ(nullptr, stream.m_pDSB);
        EXPECT_FALSE(stream.PlayStream(FALSE));
    }
    // A buffer that cannot be made: the caller asked for a size no buffer has.
    FxDSStreamBuffer tiny;
    tiny.m_wi.dwBufferSize = 2;
    tiny.m_wi.dwNotifyStep = 4;
    EXPECT_FALSE(tiny.Load(&m_device, File(pcm, DistinctSamples(pcm, 100)).c_str()));
    EXPECT_EQ(nullptr, tiny.m_hmmio);
    EXPECT_EQ(nullptr, tiny.m_pwfx);
}

TEST_F(FxDSStreamBufferTest, NotificationPositionsAndTheLinesOfPlayStream)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format);
    const DWORD s = stream.m_wi.dwNotifyStep;
    ASSERT_TRUE(stream.Load(&m_device, File(format, DistinctSamples(format, 40000)).c_str()));
    trace::Capture trace;
    ASSERT_TRUE(stream.PlayStream(TRUE));
    Advance(0);  // the worker is waiting
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(s * (k + 1), stream.m_aPosNotify[k].dwOffset) << k;
    EXPECT_EQ(16 * s - 1, stream.m_aPosNotify[15].dwOffset);
    EXPECT_EQ(DSBPN_OFFSETSTOP, stream.m_aPosNotify[16].dwOffset);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(stream.m_hEvents[0], stream.m_aPosNotify[k].hEventNotify);
    EXPECT_EQ(stream.m_hEvents[1], stream.m_aPosNotify[16].hEventNotify);
    EXPECT_NE(nullptr, stream.m_hEvents[0]);

    std::vector<std::string> expected = {"Fennic> Play Stream.\n", "Fennic> Thread item size: 1\n"};
    for (int k = 1; k <= 16; ++k)
        expected.push_back("Fennic> Set notifies for position " + std::to_string(k * s) + "\n");
    expected.push_back("Fennic> Calling play\n");
    expected.push_back("Fennic> size: 1\n");
    EXPECT_EQ(expected, trace.Lines());
    EXPECT_EQ(1, FxDSStreamCount());
    EXPECT_EQ(&stream, FxDSGetStream(0));
}

TEST_F(FxDSStreamBufferTest, TheWorkersLinesForOneBlockAndTheEnd)
{
    const WAVEFORMATEX format = PcmFormat(1, 16, 44100);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format);
    const DWORD s = stream.m_wi.dwNotifyStep;
    ASSERT_TRUE(stream.Load(&m_device, File(format, DistinctSamples(format, 441 * 20)).c_str()));
    ASSERT_TRUE(stream.PlayStream(FALSE));
    Advance(0);
    trace::Capture trace;
    Advance(10);  // the cursor passes the first block's end in the 10th millisecond
    const std::string cursor = std::to_string(441 * 2);  // where it is when the worker looks
    const std::vector<std::string> block = {
        "Fennic> CurrentPos = " + cursor + " and LastPos = 0\n",
        "Fennic> m_wi.dwProgress = " + cursor + "\n",
        "Fennic> Posting " + cursor + "\n",
        "Fennic> Received a notify event with FoundEnd = FALSE. NR = 0\n",
        "Fennic> Received read event - " + cursor + " " + std::to_string(441 * 2 + 661 * 2) + "\n",
    };
    const std::vector<std::string> first = trace.Lines();
    ASSERT_GE(first.size(), block.size());
    EXPECT_EQ(block, std::vector<std::string>(first.begin(), first.begin() + 5));
    EXPECT_EQ(s, stream.GetWaveInfo().dwWriteOffset);

    trace.Clear();
    Advance(600);
    const std::vector<std::string> lines = trace.Lines();
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Fennic> ReadFile read less than what we asked for. less by " + std::to_string(s) + "\n"));
    EXPECT_TRUE(has("Fennic> Received a notify event and bFoundEnd = TRUE\n"));
    EXPECT_TRUE(has("Fennic> Posting stop message.\n"));
    EXPECT_TRUE(has("Fennic> Stop Stream.\n"));
    EXPECT_EQ("Fennic> Exiting thread\n", lines.back());
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_EQ(1, FxDSStreamCount());  // stopped by its worker, the buffer stays in the list until closed
    stream.Close();
    EXPECT_EQ(0, FxDSStreamCount());
}

TEST_F(FxDSStreamBufferTest, TheProgressSumsTheCursorAcrossTheWrap)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format, 440);
    const DWORD s = stream.m_wi.dwNotifyStep;
    ASSERT_TRUE(stream.Load(&m_device, File(format, DistinctSamples(format, 40000)).c_str()));
    ASSERT_TRUE(stream.PlayStream(TRUE));
    Advance(0);
    {
        fennic::stream::LockScope lock;  // the worker reads it under this lock
        stream.m_wi.dwLastPos = 15 * s;
    }
    ASSERT_EQ(DS_OK, stream.m_pDSB->SetCurrentPosition(s / 2));
    trace::Capture trace;
    ASSERT_TRUE(SetEvent(stream.m_hEvents[0]));
    Advance(0);
    EXPECT_EQ(stream.m_wi.dwBufferSize - 15 * s + s / 2, stream.GetWaveInfo().dwProgress);
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ("Fennic> CurrentPos = " + std::to_string(s / 2) + " and LastPos = " + std::to_string(15 * s) + "\n",
              trace.Lines()[0]);

    // Over many wraps the sum grows by every byte the cursor moved, up to the worker's last look.
    const DWORD first = stream.m_wi.dwBufferSize - 15 * s + s / 2;
    Advance(1000);
    const FxDSWaveInfo wi = stream.GetWaveInfo();
    DWORD play = 0;
    stream.m_pDSB->GetCurrentPosition(&play, nullptr);
    const DWORD since = play >= wi.dwLastPos ? play - wi.dwLastPos : wi.dwBufferSize - wi.dwLastPos + play;
    EXPECT_EQ(first + 44100u * 4 - since, wi.dwProgress);
}

TEST_F(FxDSStreamBufferTest, RemovingABufferThatStandsTwiceRemovesTheFirstEntryOnly)
{
    FxDSStreamBuffer a;
    FxDSStreamBuffer b;
    trace::Capture trace;
    FxDSAddStream(&a);
    FxDSAddStream(&b);
    FxDSAddStream(&a);
    EXPECT_EQ((std::vector<std::string>{"Fennic> Thread item size: 1\n", "Fennic> Thread item size: 2\n",
                                        "Fennic> Thread item size: 3\n"}),
              trace.Lines());
    FxDSRemoveStream(&a);
    ASSERT_EQ(2, FxDSStreamCount());
    EXPECT_EQ(&b, FxDSGetStream(0));
    EXPECT_EQ(&a, FxDSGetStream(1));
    FxDSRemoveStream(&a);
    FxDSRemoveStream(&a);  // no longer there: nothing changes
    ASSERT_EQ(1, FxDSStreamCount());
    EXPECT_EQ(&b, FxDSGetStream(0));
    FxDSRemoveStream(&b);
    EXPECT_EQ(0, FxDSStreamCount());
}

TEST_F(FxDSStreamBufferTest, ALostBufferIsRestoredByPlayStream)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const std::vector<std::uint8_t> bytes = DistinctSamples(format, 40000);
    FxDSStreamBuffer stream;
    SmallBlocks(stream, format);
    const std::string path = File(format, bytes);
    ASSERT_TRUE(stream.Load(&m_device, path.c_str()));
    backend::headless_audio::InjectLoss();
    EXPECT_TRUE(stream.IsLost());
    trace::Capture trace;
    Take();
    ASSERT_TRUE(stream.PlayStream(FALSE));
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ("Fennic> DirectSoundBuffer is lost. Filename is " + path + ".\n", trace.Lines()[0]);
    EXPECT_FALSE(stream.IsLost());
    Advance(300);
    EXPECT_EQ(-1, FirstDifference(Take(), MixOf(format, bytes)));
}

}  // namespace
}  // namespace fennic::test
