// Damaged files through the stream path: every truncation and damaged header fields load or fail cleanly,
// and whatever loads plays, loops, stops and closes without a hang or a leak.
#include <gtest/gtest.h>

#include "platform/win32/globalMemory.h"
#include "sound/fxDSStreamBuffer.h"
#include "tests/sound/streamTestSupport.h"

namespace fennic::test {
namespace {

class FxDSStreamDamageTest : public SoundTest {
protected:
    // Loads and, when that works, plays the file both ways; the stream played once must end.
    void Stream(const std::vector<std::uint8_t>& file, DWORD step)
    {
        const std::string path = m_dir.File("damaged.wav");
        WriteFileBytes(path, file);
        const std::size_t blocks = global_memory::LiveBlocks();
        {
            FxDSStreamBuffer stream;
            stream.m_wi.dwNotifyStep = step;
            stream.m_wi.dwBufferSize = 16 * step;
            if (stream.Load(&m_device, path.c_str())) {
                ASSERT_TRUE(stream.PlayStream(TRUE));
                Advance(60);
                ASSERT_TRUE(stream.Stop());
                ASSERT_TRUE(stream.PlayStream(FALSE));
                // The end comes once as many bytes have played as the RIFF chunk says it holds; a
                // RIFF size far beyond the file drains silence that long.
                const double bytesPerMs = stream.m_pwfx->nSamplesPerSec * stream.m_pwfx->nBlockAlign / 1000.0;
                const double endMs = 500 + stream.m_ckRiff.cksize / bytesPerMs;
                bool stopped = false;
                for (int t = 0; t < 2000 && t < endMs && !stopped; t += 10) {
                    Advance(10);
                    stopped = !stream.IsPlaying();
                }
                if (endMs < 2000) {
                    EXPECT_TRUE(stopped) << file.size() << " bytes: the stream played on";
                }
            }
        }
        EXPECT_EQ(0, FxDSStreamCount());
        EXPECT_EQ(blocks, global_memory::LiveBlocks());
    }

    std::vector<std::uint8_t> Good(WORD channels, WORD bits, std::size_t frames)
    {
        const WAVEFORMATEX format = PcmFormat(channels, bits, 44100);
        WriteWave(m_dir.File("good.wav"), format, DistinctSamples(format, frames));
        return ReadFileBytes(m_dir.File("good.wav"));
    }
};

TEST_F(FxDSStreamDamageTest, EveryTruncationLoadsOrFailsAndNeverHangs)
{
    const std::vector<std::uint8_t> file = Good(2, 16, 900);
    for (std::size_t cut = 0; cut <= file.size(); cut += cut < 120 ? 1 : 97) {
        SCOPED_TRACE(cut);
        Stream(std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<long>(cut)), 64 * 4);
    }
}

TEST_F(FxDSStreamDamageTest, DamagedHeaderFieldsLoadOrFailAndNeverHang)
{
    const std::vector<std::uint8_t> good = Good(1, 8, 2000);
    // Every byte of the RIFF, fmt and data headers set to each of a few telling values.
    for (std::size_t at = 0; at < 60 && at < good.size(); ++at) {
        for (std::uint8_t value : {0x00, 0x01, 0x03, 0x7F, 0x80, 0xFF}) {
            SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(value));
            std::vector<std::uint8_t> file = good;
            file[at] = value;
            Stream(file, 100);
        }
    }
}

}  // namespace
}  // namespace fennic::test
