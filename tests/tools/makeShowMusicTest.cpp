// The show maker's music: files made by sox and ffmpeg come out as 16-bit stereo at 44100 Hz, as long
// as they were and following sox's own conversion of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/showFormat.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tools/makeshow/musicConvert.h"

namespace {

using fennic::test::RunProgram;
using fennic::test::ScratchDir;

bool Shell(const std::string& command) { return RunProgram({"/bin/sh", "-c", command + " 2>/dev/null"}) == 0; }

// 16-bit stereo samples of a WAVE file, read through the library's reader.
std::vector<std::int16_t> LoadWave(const std::string& path)
{
    UINT size = 0;
    DWORD unused = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    if (WaveFileLoad(path.c_str(), &size, &unused, &format, &data) != 0)
        return {};
    std::vector<std::int16_t> samples;
    if (format->wBitsPerSample == 16 && format->nChannels == 2)
        samples.assign(reinterpret_cast<std::int16_t*>(data), reinterpret_cast<std::int16_t*>(data) + size / 2);
    GlobalFree(data);
    GlobalFree(format);
    return samples;
}

double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sa += a[i];
        sb += b[i];
        saa += static_cast<double>(a[i]) * a[i];
        sbb += static_cast<double>(b[i]) * b[i];
        sab += static_cast<double>(a[i]) * b[i];
    }
    const double cov = sab - sa * sb / n, va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

struct MusicCase {
    const char* file;
    double seconds;
    const char* make;       // makes IN (a shell command; IN is replaced by the file's path)
    const char* reference;  // sox's conversion of IN into REF (16-bit stereo 44100 Hz)
};

constexpr const char* kSoxReference = "sox IN -r 44100 -c 2 -b 16 REF";
// sox reads neither MP3, Opus, AAC, WMA nor tracker modules here; ffmpeg decodes them for it, and sox converts as for the others.
constexpr const char* kDecodedReference = 
    "ffmpeg -v error -i IN -c:a pcm_s16le REF.decoded.wav && sox REF.decoded.wav -r 44100 -c 2 -b 16 REF";

const MusicCase kMusic[] = {
    {"tune.flac", 3.0, "sox -n -r 48000 -c 2 -b 24 IN synth 3 sine 220 sine 331 gain -4", kSoxReference},
    {"tune.ogg", 2.5, "sox -n -r 22050 -c 1 IN synth 2.5 sine 300 gain -3", kSoxReference},
    {"tune-24bit.wav", 2.0, "sox -n -r 96000 -c 2 -b 24 IN synth 2 sine 440 sine 277 gain -6", kSoxReference},
    {"tune-float.wav", 1.5, "sox -n -r 32000 -c 1 -e floating-point -b 32 IN synth 1.5 sine 200 gain -2",
     kSoxReference},
    {"tune-8bit.wav", 1.0, "sox -n -r 11025 -c 1 -b 8 IN synth 1 sine 180 gain -3", kSoxReference},
    {"tune-44100.wav", 1.0, "sox -n -r 44100 -c 2 -b 16 IN synth 1 sine 250 sine 375 gain -3", kSoxReference},
    {"tune-6ch.wav", 1.0, "sox -n -r 48000 -c 6 -b 16 IN synth 1 sine 250 gain -12", kSoxReference},
    {"tune.mp3", 3.0,
     "ffmpeg -v error -f lavfi -i sine=frequency=250:duration=3:sample_rate=44100 -ac 2 -c:a libmp3lame -b:a 192k IN",
     kDecodedReference},
    {"tune.opus", 2.0,
     "ffmpeg -v error -f lavfi -i sine=frequency=300:duration=2:sample_rate=48000 -c:a libopus -b:a 128k IN",
     kDecodedReference},
    // AAC and WMA code whole blocks: 43 blocks of 2048 samples.
    {"tune.m4a", 88064.0 / 44100,
     "ffmpeg -v error -f lavfi -i sine=frequency=350:duration=2:sample_rate=44100 -af atrim=end_sample=88064 -ac 2 "
     "-c:a aac -b:a 128k IN",
     kDecodedReference},
    {"tune.wma", 88064.0 / 44100,
     "ffmpeg -v error -f lavfi -i sine=frequency=270:duration=2:sample_rate=44100 -ac 2 -c:a wmav2 -b:a 128k IN",
     kDecodedReference},
    // A tracker module (through libopenmpt): 64 rows at speed 6 and 125 BPM, and the 0.1 s that libopenmpt
    // plays on past its last row.
    {"tune.mod", 7.78, "/usr/bin/python3 " FENNIC_SOURCE_DIR "/tests/tools/makeShowTracker.py IN", kDecodedReference},
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(MakeShowMusic, EveryKindComesOutAsLongAsItWasAndFollowsSox)
{
    ScratchDir scratch;
    for (const MusicCase& music : kMusic) {
        SCOPED_TRACE(music.file);
        const std::string in = scratch.File(music.file), ref = scratch.File(std::string(music.file) + ".ref.wav");
        ASSERT_TRUE(Shell(Replace(music.make, "IN", in))) << "cannot make the fixture";
        ASSERT_TRUE(Shell(Replace(Replace(music.reference, "IN", in), "REF", ref))) << "no sox reference";

        makeshow::Music converted;
        std::string reason;
        ASSERT_TRUE(makeshow::ConvertMusic(in, 0, converted, reason)) << reason;
        EXPECT_NEAR(converted.Seconds(), music.seconds, 0.010);
        EXPECT_FALSE(converted.trimmed);
        const std::vector<std::int16_t> reference = LoadWave(ref);
        ASSERT_FALSE(reference.empty());
        const double correlation = Correlation(converted.samples, reference);
        EXPECT_GE(correlation, 0.99) << converted.kind;
        std::printf("%-16s %.4f s (%+.1f ms), correlation with sox %.5f\n", music.file, converted.Seconds(),
                    (converted.Seconds() - music.seconds) * 1000, correlation);
    }
}

TEST(MakeShowMusic, SecondsTrimTheMusicAndFadeOutItsEnd)
{
    ScratchDir scratch;
    const std::string in = scratch.File("long.flac");
    ASSERT_TRUE(Shell("sox -n -r 48000 -c 2 " + in + " synth 10 sine 300 gain -3"));
    makeshow::Music music;
    std::string reason;
    ASSERT_TRUE(makeshow::ConvertMusic(in, 6.5, music, reason)) << reason;
    EXPECT_TRUE(music.trimmed);
    ASSERT_EQ(music.samples.size(), static_cast<std::size_t>(6.5 * 44100) * 2);
    const auto loudest = [&](double from, double to) {
        int peak = 0;
        for (auto i = static_cast<std::size_t>(from * 44100) * 2; i < static_cast<std::size_t>(to * 44100) * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(music.samples[i])));
        return peak;
    };
    // Full before the fade (the last three seconds), half way down in it, silent at the very end.
    EXPECT_GT(loudest(3.0, 3.4), 20000);
    EXPECT_LT(loudest(5.9, 6.0), 4000);
    EXPECT_GT(loudest(4.4, 4.6), 5000);
    EXPECT_LT(loudest(6.49, 6.5), 200);

    // Music shorter than the trim is kept whole, without a fade.
    ASSERT_TRUE(makeshow::ConvertMusic(in, 20, music, reason)) << reason;
    EXPECT_FALSE(music.trimmed);
    EXPECT_NEAR(music.Seconds(), 10.0, 0.010);
}

TEST(MakeShowMusic, WhatIsNoSoundIsRefusedWithItsReason)
{
    ScratchDir scratch;
    fennic::test::WriteFileBytes(scratch.File("notes.mp3"), {'n', 'o', 't', ' ', 'm', 'u', 's', 'i', 'c', '\n'});
    fennic::test::WriteFileBytes(scratch.File("empty.wav"), {});
    ASSERT_TRUE(Shell("sox -n -r 44100 -c 2 -b 16 " + scratch.File("none.wav") + " trim 0 0"));
    std::filesystem::create_directory(scratch.File("folder.wav"));
    ASSERT_TRUE(Shell("mkfifo " + scratch.File("pipe.wav")));
    struct Refusal {
        const char* file;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"notes.mp3", "it is no sound file that FFmpeg reads"},
        {"empty.wav", "it is no sound file that FFmpeg reads"},
        {"none.wav", "it holds no sound"},
        {"folder.wav", "it is a folder"},
        {"pipe.wav", "it is not a regular file"},  // and it does not wait for a writer
        {"missing.flac", "it cannot be opened (No such file or directory)"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        makeshow::Music music;
        std::string reason;
        EXPECT_FALSE(makeshow::ConvertMusic(scratch.File(refusal.file), 0, music, reason));
        EXPECT_EQ(reason.rfind(refusal.reason, 0), 0u) << reason;
    }
}

// Seven hours at 8000 Hz fit a WAVE file, but not once converted to 44100 Hz stereo: the file's own length
// refuses it before any conversion (the file is sparse, silence).
TEST(MakeShowMusic, MusicTooLongForAWaveFileIsRefusedBeforeConverting)
{
    ScratchDir scratch;
    const std::uint32_t rate = 8000, bytes = 7u * 3600u * rate * 2u;
    // 16-bit mono PCM: RIFF, fmt and data headers, 44 bytes.
    std::vector<std::uint8_t> header(44, 0);
    const auto put = [&](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(&header[0], "RIFF", 4), std::memcpy(&header[8], "WAVEfmt ", 8), std::memcpy(&header[36], "data", 4);
    put(4, 36 + bytes, 4), put(16, 16, 4), put(20, 1, 2), put(22, 1, 2), put(24, rate, 4), put(28, rate * 2, 4);
    put(32, 2, 2), put(34, 16, 2), put(40, bytes, 4);
    const std::string path = scratch.File("seven-hours.wav");
    fennic::test::WriteFileBytes(path, header);
    std::filesystem::resize_file(path, header.size() + bytes);

    makeshow::Music music;
    std::string reason;
    EXPECT_FALSE(makeshow::ConvertMusic(path, 0, music, reason));
    EXPECT_EQ(reason, "it is longer than a WAVE file can hold (7 h 0 min; about 6 h 45 min fit); --music-seconds "
                      "takes a part");
    EXPECT_TRUE(music.samples.empty());
    // A part of it is taken.
    ASSERT_TRUE(makeshow::ConvertMusic(path, 2.0, music, reason)) << reason;
    EXPECT_NEAR(music.Seconds(), 2.0, 0.010);
}

TEST(MakeShowMusic, SilenceLastsOneTurnOfThePictures)
{
    makeshow::Music music;
    makeshow::MakeSilence(lumivane::ShowFormat().RepeatSeconds(), music);
    EXPECT_EQ(music.samples.size(), 4028535u * 2);  // 21 pictures x 87 steps x 50 ms at 44100 Hz
    EXPECT_EQ(std::count(music.samples.begin(), music.samples.end(), 0), static_cast<long>(music.samples.size()));
}

}  // namespace
