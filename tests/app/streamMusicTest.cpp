// The show with --stream-music: the same frames and the same sound over a full turn as with the music
// loaded whole, and the music's buffer a stream of its own.
#include "tests/app/showFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/backend/headless/headlessAudio.h"
#include "platform/backend/headless/headlessClock.h"
#include "sound/fxWave.h"

namespace fennic::test {
namespace {

namespace headless = backend::headless;

struct ShowRun {
    std::vector<std::uint64_t> frames;  // a hash of each presented frame
    std::vector<std::int16_t> sound;
};

void HashFrame(void* context, const headless::Frame& frame)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* row = frame.pixels + static_cast<std::size_t>(y) * frame.pitch;
        for (int x = 0; x < frame.width * 2; ++x)
            hash = (hash ^ row[x]) * 1099511628211ull;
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
            EXPECT_EQ(stream, wnd.GetMusic().IsKindOf(RUNTIME_CLASS(FxDSStreamBuffer)) != FALSE);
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

}  // namespace
}  // namespace fennic::test
