// FxDSStreamBuffer on WAVE files as other programs write them: chunk orders, metadata, pad bytes, rates, odd data lengths.
#include <gtest/gtest.h>

#include <algorithm>

#include "sound/fxDSBuffer.h"
#include "sound/fxDSStreamBuffer.h"
#include "tests/sound/streamTestSupport.h"
#include "tests/support/waveBytes.h"

namespace fennic::test {
namespace {

class FxDSStreamFilesTest : public SoundTest {
protected:
    std::string Write(const Bytes& file)
    {
        const std::string path = m_dir.File("other.wav");
        WriteFileBytes(path, file);
        return path;
    }

    // What the mix holds after playing the file once through a static buffer, for comparison.
    std::vector<std::int16_t> StaticMix(const std::string& path, std::uint32_t ms)
    {
        FxDSBuffer sound;
        EXPECT_TRUE(sound.Load(&m_device, path.c_str()));
        Take();
        EXPECT_TRUE(sound.Play(0));
        Advance(ms);
        std::vector<std::int16_t> mix = Take();
        sound.Release();
        return mix;
    }
};

// The layouts: each puts the format and the samples among chunks that players must step over.
Bytes Layout(int layout, const Bytes& fmt, const Bytes& data)
{
    const Bytes info = Chunk("LIST", Join({Bytes{'I', 'N', 'F', 'O'}, Chunk("ISFT", Ramp(13)), Chunk("INAM", Ramp(6))}));
    switch (layout) {
    case 0:  // the data before the format
        return Riff(Join({Chunk("data", data), Chunk("fmt ", fmt)}));
    case 1:  // metadata before the format and after the samples
        return Riff(Join({info, Chunk("fmt ", fmt), Chunk("fact", Ramp(4)), Chunk("data", data), info}));
    case 2:  // chunks of odd length with their pad bytes, one larger than a block
        return Riff(Join({Chunk("fmt ", fmt), Chunk("JUNK", Ramp(5)), Chunk("bext", Ramp(3001)), Chunk("data", data),
                          Chunk("id3 ", Ramp(7))}));
    default:  // the plain file
        return Riff(Join({Chunk("fmt ", fmt), Chunk("data", data)}));
    }
}

TEST_F(FxDSStreamFilesTest, FilesOfOtherProgramsStreamAsTheStaticBufferPlaysThem)
{
    struct Format {
        WORD channels, bits;
        DWORD rate;
    } formats[] = {{1, 8, 8000}, {2, 8, 11025}, {1, 16, 22050}, {2, 16, 44100}, {2, 16, 48000}, {1, 8, 44100}};
    for (const Format& f : formats) {
        const WAVEFORMATEX format = PcmFormat(f.channels, f.bits, f.rate);
        for (int layout = 0; layout < 4; ++layout) {
            // Whole frames, and with an odd byte more (a data chunk that ends inside a frame).
            for (std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
                SCOPED_TRACE(testing::Message() << f.channels << "x" << f.bits << " at " << f.rate << ", layout "
                                                << layout << ", " << extra << " byte(s) past the last frame");
                const std::size_t frames = 2000 + f.rate / 50;
                Bytes data = DistinctSamples(format, frames);
                if (extra != 0 && format.nBlockAlign == 1)
                    continue;  // one byte more is one frame more
                data.insert(data.end(), extra, 0x55);
                const Bytes fmt = layout == 1 ? FormatEx(1, f.channels, f.rate, f.bits, 0, {})
                                              : FormatHead(1, f.channels, f.rate, f.bits);
                const std::string path = Write(Layout(layout, fmt, data));
                const std::uint32_t ms = static_cast<std::uint32_t>(frames * 100 / f.rate + 80) * 10;  // whole mix frames

                FxDSStreamBuffer stream;
                SmallBlocks(stream, format, 200);
                ASSERT_TRUE(stream.Load(&m_device, path.c_str()));
                EXPECT_EQ(format.nSamplesPerSec, stream.m_pwfx->nSamplesPerSec);
                EXPECT_EQ(format.nChannels, stream.m_pwfx->nChannels);
                Take();
                ASSERT_TRUE(stream.PlayStream(FALSE));
                Advance(ms);
                const std::vector<std::int16_t> streamed = Take();
                EXPECT_FALSE(stream.IsPlaying()) << "the stream played on";
                stream.Close();

                const std::vector<std::int16_t> whole = StaticMix(path, ms);
                ASSERT_EQ(whole.size(), streamed.size());
                // The resampler's ring past the last frame is cut for a static sound, not for a stream.
                const std::size_t heard = (frames * 44100 / f.rate) * 2;
                EXPECT_EQ(-1, FirstDifference(streamed, std::vector<std::int16_t>(whole.begin(), whole.begin() + heard)));
                const std::size_t rung = heard / 2 + 4 * 44100 / f.rate + 1;
                EXPECT_EQ(0, Peak(streamed, 0, rung, streamed.size() / 2));
                EXPECT_EQ(0, Peak(streamed, 1, rung, streamed.size() / 2));
            }
        }
    }
}

// The extra bytes of an extensible format record: valid bits, speakers, the sub-format.
Bytes ExtensibleExtra(std::uint16_t validBits, std::uint32_t subFormat)
{
    Bytes extra;
    Put16(extra, validBits);
    Put32(extra, 0x3);
    Put32(extra, subFormat);
    Put16(extra, 0x0000);
    Put16(extra, 0x0010);
    for (std::uint8_t b : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
        extra.push_back(b);
    return extra;
}

TEST_F(FxDSStreamFilesTest, TheExtensibleRecordWithPcmSamplesStreamsOthersAreRefused)
{
    const WAVEFORMATEX format = PcmFormat(2, 16, 44100);
    const Bytes data = DistinctSamples(format, 3000);
    {
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        const Bytes fmt = FormatEx(0xFFFE, 2, 44100, 16, 4, ExtensibleExtra(16, 1));
        ASSERT_TRUE(stream.Load(&m_device, Write(Riff(Join({Chunk("fmt ", fmt), Chunk("data", data)}))).c_str()));
        Take();
        ASSERT_TRUE(stream.PlayStream(FALSE));
        Advance(200);
        EXPECT_EQ(-1, FirstDifference(Take(), MixOf(format, data)));
    }
    struct Case {
        const char* what;
        Bytes fmt;
    } cases[] = {
        {"24-bit samples", FormatHead(1, 2, 44100, 24)},
        {"three channels", FormatHead(1, 3, 44100, 16)},
        {"a rate of 0", FormatHead(1, 2, 0, 16)},
        {"a block alignment that is no frame", FormatHead(1, 2, 44100, 16, 3)},
        {"floating-point samples", FormatEx(0xFFFE, 2, 44100, 32, 8, ExtensibleExtra(32, 3))},
        {"an extensible record cut short", FormatEx(0xFFFE, 2, 44100, 16, 4, Bytes(6, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxDSStreamBuffer stream;
        EXPECT_FALSE(stream.Load(&m_device, Write(Riff(Join({Chunk("fmt ", c.fmt), Chunk("data", data)}))).c_str()));
        EXPECT_EQ(nullptr, stream.m_hmmio);
        EXPECT_EQ(nullptr, stream.m_pwfx);
        EXPECT_EQ(nullptr, stream.m_pDSB);
        EXPECT_EQ(0, FxDSStreamCount());
    }
}

TEST_F(FxDSStreamFilesTest, LoopingDataThatEndsInsideAFrameKeepsTheFramesInStep)
{
    // The bytes past the last whole frame are not a sample: each pass starts on a frame again,
    // as the static buffer plays whole frames only.
    struct Case {
        WORD channels, bits;
        std::size_t frames, extra;
    } cases[] = {{2, 16, 3000, 2}, {2, 16, 441 * 20, 3}, {1, 16, 2999, 1}, {2, 8, 700, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "x" << c.bits << ", " << c.frames << " frames and "
                                        << c.extra << " byte(s)");
        const WAVEFORMATEX format = PcmFormat(c.channels, c.bits, 44100);
        Bytes data = DistinctSamples(format, c.frames);
        const std::vector<std::int16_t> pass = MixOf(format, data);
        data.insert(data.end(), c.extra, 0x55);
        FxDSStreamBuffer stream;
        SmallBlocks(stream, format);
        ASSERT_TRUE(stream.Load(&m_device, Write(PcmFile(c.channels, 44100, c.bits, data)).c_str()));
        Take();
        ASSERT_TRUE(stream.PlayStream(TRUE));
        Advance(static_cast<std::uint32_t>(3 * c.frames * 1000 / 44100 + 20));
        const std::vector<std::int16_t> mix = Take();
        ASSERT_GE(mix.size(), 6 * c.frames);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(-1, FirstDifference(mix, pass, n * c.frames)) << "pass " << n;
    }
}

}  // namespace
}  // namespace fennic::test
