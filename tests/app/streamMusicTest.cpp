// The show with --stream-music: the same frames and the same sound over a full turn as with the music
// loaded whole, and the music's buffer a stream of its own.
#include "tests/app/showFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessClock.h"
#include "sound/fxWave.h"
#include "tests/support/largeWave.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

struct ShowRun {
    std::vector<std::uint64_t> frames;  // a hash of each presented frame
    std::vector<std::int16_t> sound;
    bool streamed = false;  // the music's buffer was a stream
    std::string notice;
};

void HashFrame(void* context, const headless::Frame& frame)
{
    // The standard library hashes a row many times faster than a loop of ours, the more so under the
    // sanitizers, which do not look into it; the rows' hashes are chained.
    std::size_t hash = 0;
    for (int y = 0; y < frame.height; ++y) {
        const char* row = reinterpret_cast<const char*>(frame.pixels) + static_cast<std::size_t>(y) * frame.pitch;
        hash = hash * 1099511628211ull ^ std::hash<std::string_view>{}(std::string_view(row, frame.width * 2u));
    }
    static_cast<ShowRun*>(context)->frames.push_back(hash);
}

// Music as the demo show has it: 44100 Hz, 16-bit stereo, a tone that changes as it goes.
void WriteCdMusic(const std::string& path, int milliseconds)
{
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    const std::size_t frames = static_cast<std::size_t>(44100) * milliseconds / 1000;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        for (double hz : {330.0 + 40.0 * t, 495.0}) {
            const auto value = static_cast<std::int16_t>(std::lround(9000.0 * std::sin(2.0 * M_PI * hz * t)));
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        }
    }
    ASSERT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(bytes.size()), static_cast<DWORD>(frames), &format,
                              bytes.data()));
}

class StreamMusicTest : public ShowTest {
protected:
    ShowRun Show(bool stream, int steps)
    {
        ShowRun run;
        backend::virtual_clock::Reset();
        backend::headless::ResetDisplay();
        headless::SetFrameListener(HashFrame, &run);
        backend::headless_audio::StartCapture();
        {
            DxWnd wnd;
            wnd.SetFolder(m_dir.Path().string());
            wnd.SetStreamMusic(stream ? TRUE : FALSE);
            EXPECT_TRUE(wnd.Create(TRUE)) << wnd.GetFailure();
            run.streamed = wnd.GetMusic().IsKindOf(RUNTIME_CLASS(FxDSStreamBuffer)) != FALSE;
            run.notice = wnd.GetNotice();
            EXPECT_TRUE(run.streamed || !stream);
            for (int step = 0; step < steps && wnd.IsReady(); ++step)
                wnd.UpdateFrame();
        }
        headless::SetFrameListener(nullptr, nullptr);
        run.sound = backend::headless_audio::TakeCapture();
        backend::headless_audio::StopCapture();
        return run;
    }
};

TEST_F(StreamMusicTest, AFullTurnLooksAndSoundsTheSameStreamed)
{
    WriteShowFolder(m_dir.Path().string());
    WriteCdMusic((m_dir.Path() / "bgm.wav").string(), 5000);
    const int turn = 87 * 22;  // the black cycle and one cycle for each of the 21 pictures
    const ShowRun whole = Show(false, turn);
    const ShowRun streamed = Show(true, turn);
    EXPECT_FALSE(whole.streamed);
    EXPECT_EQ("", whole.notice);
    ASSERT_EQ(whole.frames.size(), static_cast<std::size_t>(turn));
    EXPECT_EQ(whole.frames, streamed.frames);
    ASSERT_EQ(whole.sound.size(), streamed.sound.size());
    int loudest = 0;
    for (std::size_t i = 0; i < whole.sound.size(); ++i) {
        ASSERT_LE(std::abs(whole.sound[i] - streamed.sound[i]), 1) << "frame " << i / 2;
        loudest = std::max(loudest, std::abs(static_cast<int>(whole.sound[i])));
    }
    EXPECT_GT(loudest, 1000);  // the music was heard
    EXPECT_EQ(0, FxDSStreamCount());
}

// Music of any rate and layout: a gliding tone, loud enough that a misplaced sample shows.
void WriteMusic(const std::string& path, DWORD rate, WORD channels, WORD bits, std::size_t frames)
{
    const WAVEFORMATEX format = PcmWaveFormat(channels, rate, bits);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        for (WORD c = 0; c < channels; ++c) {
            const double v = 0.6 * std::sin(2.0 * M_PI * (220.0 + 90.0 * c + 60.0 * t) * t);
            if (bits == 8) {
                bytes.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * v)));
            } else {
                const auto value = static_cast<std::int16_t>(std::lround(32767.0 * v));
                bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
            }
        }
    }
    ASSERT_EQ(0, WaveFileSave(path.c_str(), static_cast<UINT>(bytes.size()), static_cast<DWORD>(frames), &format,
                              bytes.data()));
}

// Music at rates other than the output's, looping several times and then played once from the show's
// restart: the resampler's view at each loop point and at the end must not depend on how it is fed.
TEST_F(StreamMusicTest, ResampledMusicSoundsTheSameStreamedAcrossLoopPointsAndItsEnd)
{
    struct Case {
        DWORD rate;
        WORD channels, bits;
        std::size_t frames;
    };
    WriteShowFolder(m_dir.Path().string());
    std::vector<Case> cases = {Case{11025, 1, 8, 11025 / 3}, Case{22050, 2, 16, 22050 * 2 + 7},
                               Case{32000, 2, 16, 32000 * 7 + 3}};
#ifdef __SANITIZE_THREAD__
    // The stream's thread meets the mixer in the same way at every rate: one rate is enough there.
    cases = {cases[1]};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " frames");
        WriteMusic((m_dir.Path() / "bgm.wav").string(), c.rate, c.channels, c.bits, c.frames);
        const int turn = 87 * 22;
        const ShowRun whole = Show(false, turn);
        const ShowRun streamed = Show(true, turn);
        ASSERT_EQ(whole.sound.size(), streamed.sound.size());
        for (std::size_t i = 0; i < whole.sound.size(); ++i)
            ASSERT_LE(std::abs(whole.sound[i] - streamed.sound[i]), 1) << "frame " << i / 2;
    }
}

// Music past what one loaded sound holds (sparse files: 26 minutes at CD rate, and 3 GiB of samples,
// past 2 GiB) is streamed without being asked, says so, and plays as --stream-music plays it.
TEST_F(StreamMusicTest, MusicTooLongToLoadIsStreamedAsWithStreamMusic)
{
    WriteShowFolder(m_dir.Path().string());
    const std::string path = (m_dir.Path() / "bgm.wav").string();
    WriteCdMusic(path, 3000);  // a tone at the start of the samples, silence after it
    std::vector<std::uint8_t> tone;
    {
        std::ifstream file(path, std::ios::binary);
        file.seekg(44);
        tone.assign(std::istreambuf_iterator<char>(file), {});
    }
    for (std::uint64_t dataBytes : {std::uint64_t{44100} * 4 * 60 * 26, 3 * kGiB}) {
        SCOPED_TRACE(std::to_string(dataBytes) + " bytes of samples");
        LargeWave wave;
        wave.format = PcmWaveFormat(2, 44100, 16);
        wave.dataBytes = dataBytes;
        wave.head = tone;
        ASSERT_GT(wave.dataBytes, FXDSBUFFER_MAX_BYTES);
        if (!WriteLargeWave(path, wave))
            GTEST_SKIP() << "the temporary folder cannot hold a sparse file";
        const int steps = 200;
        const ShowRun asked = Show(true, steps);
        const ShowRun unasked = Show(false, steps);
        EXPECT_TRUE(unasked.streamed);
        EXPECT_EQ("", asked.notice);
        EXPECT_NE(std::string::npos, unasked.notice.find("bgm.wav is too long to load whole")) << unasked.notice;
        EXPECT_NE(std::string::npos, unasked.notice.find("--stream-music")) << unasked.notice;
        EXPECT_EQ(asked.frames, unasked.frames);
        EXPECT_EQ(asked.sound, unasked.sound);
        EXPECT_GT(*std::max_element(unasked.sound.begin(), unasked.sound.end()), 1000);  // the tone was heard
    }
}

// A data chunk without one whole frame is refused the same way whether the music is loaded or streamed.
TEST_F(StreamMusicTest, MusicWithoutAWholeFrameIsRefusedBothWays)
{
    WriteShowFolder(m_dir.Path().string());
    for (UINT bytes : {0u, 1u, 3u}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes of samples");
        const WAVEFORMATEX format = PcmWaveFormat(2, 22050, 16);
        const std::uint8_t samples[3] = {1, 2, 3};
        ASSERT_EQ(0, WaveFileSave((m_dir.Path() / "bgm.wav").string().c_str(), bytes, 0, &format, samples));
        std::string failures[2];
        for (bool stream : {false, true}) {
            DxWnd wnd;
            wnd.SetFolder(m_dir.Path().string());
            wnd.SetStreamMusic(stream ? TRUE : FALSE);
            EXPECT_FALSE(wnd.Create(TRUE));
            failures[stream] = wnd.GetFailure();
        }
        EXPECT_EQ(failures[0], failures[1]);
        EXPECT_NE(std::string::npos, failures[0].find("bgm.wav")) << failures[0];
        EXPECT_NE(std::string::npos, failures[0].find("no samples")) << failures[0];
        EXPECT_EQ(0, FxDSStreamCount());
    }
}

}  // namespace
}  // namespace fennic::test
