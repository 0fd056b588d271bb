// WAVE files from and for other programs: files written by sox are loaded, saved files are read by sox and Python.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/testFiles.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

const char* const kPython = "/usr/bin/python3";

std::string Sox()
{
    static const std::string sox = FindProgram("sox");
    return sox;
}

#define SKIP_WITHOUT_SOX()                                                                          \
    do {                                                                                           \
        if (Sox().empty()) {                                                                       \
            GTEST_SKIP() << "sox is not installed (it is in scripts/packages.txt; run scripts/setup-debian.sh)"; \
        }                                                                                          \
    } while (0)

std::string SoxInfo(const std::string& flag, const std::string& path)
{
    std::string out;
    EXPECT_EQ(RunProgram({Sox(), "--i", flag, path}, &out), 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

Bytes SoxRaw(const std::string& path)
{
    std::string out;
    EXPECT_EQ(RunProgram({Sox(), "-V1", path, "-t", "raw", "-"}, &out), 0);
    return Bytes(out.begin(), out.end());
}

// The payload of the first chunk with this id, found by walking the file's chunks here in the test.
Bytes ChunkPayload(const Bytes& file, const std::string& id)
{
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = Get32(file, at + 4);
        if (std::string(file.begin() + at, file.begin() + at + 4) == id)
            return Bytes(file.begin() + at + 8, file.begin() + at + 8 + std::min<std::size_t>(size, file.size() - at - 8));
        at += 8 + size + (size & 1);
    }
    return {};
}

struct SoxCase {
    const char* name;
    std::vector<std::string> encoding;  // sox output options
    WORD tag;
    bool rawMatchesData;  // sox's raw output is the data chunk byte for byte
};

void PrintTo(const SoxCase& c, std::ostream* out) { *out << c.name; }

class WaveFromSox : public testing::TestWithParam<SoxCase> {};

TEST_P(WaveFromSox, LoadsWhatSoxWrote)
{
    SKIP_WITHOUT_SOX();
    const SoxCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.File("sox.wav");
    std::vector<std::string> argv = {Sox(), "-V1", "-D", "-n"};
    argv.insert(argv.end(), c.encoding.begin(), c.encoding.end());
    argv.insert(argv.end(), {path, "synth", "0.25", "sine", "440", "vol", "0.5"});
    ASSERT_EQ(RunProgram(argv), 0);

    UINT size = 0;
    WAVEFORMATEX* format = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &format, &data), 0);
    EXPECT_EQ(format->wFormatTag, c.tag);
    EXPECT_EQ(std::to_string(format->nChannels), SoxInfo("-c", path));
    EXPECT_EQ(std::to_string(format->nSamplesPerSec), SoxInfo("-r", path));

    const Bytes file = ReadFileBytes(path);
    const Bytes fmt = ChunkPayload(file, "fmt ");
    const auto* block = reinterpret_cast<const BYTE*>(format);
    EXPECT_EQ(Bytes(block, block + 16), Bytes(fmt.begin(), fmt.begin() + 16));
    if (c.tag == WAVE_FORMAT_PCM) {
        EXPECT_EQ(format->cbSize, 0);
    } else {
        ASSERT_GE(fmt.size(), 18u + format->cbSize);
        EXPECT_EQ(Bytes(block, block + 18 + format->cbSize), Bytes(fmt.begin(), fmt.begin() + 18 + format->cbSize));
    }
    EXPECT_EQ(Bytes(data, data + size), ChunkPayload(file, "data"));
    if (c.rawMatchesData) {
        EXPECT_EQ(Bytes(data, data + size), SoxRaw(path));
    }
    GlobalFree(format);
    GlobalFree(data);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, WaveFromSox,
    testing::Values(
        SoxCase{"Unsigned8Mono", {"-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer"}, 1, true},
        SoxCase{"Signed16Stereo", {"-r", "44100", "-c", "2", "-b", "16"}, 1, true},
        SoxCase{"Signed24StereoExtensible", {"-r", "48000", "-c", "2", "-b", "24"}, WAVE_FORMAT_EXTENSIBLE, true},
        SoxCase{"SixChannelsExtensible", {"-r", "48000", "-c", "6", "-b", "16"}, WAVE_FORMAT_EXTENSIBLE, true},
        SoxCase{"ImaAdpcm", {"-r", "22050", "-c", "1", "-b", "4", "-e", "ima-adpcm"}, WAVE_FORMAT_IMA_ADPCM, false},
        SoxCase{"MsAdpcm", {"-r", "22050", "-c", "2", "-b", "4", "-e", "ms-adpcm"}, WAVE_FORMAT_ADPCM, false},
        SoxCase{"MuLaw", {"-r", "8000", "-c", "1", "-e", "u-law"}, WAVE_FORMAT_MULAW, true},
        SoxCase{"Float32", {"-r", "44100", "-c", "1", "-b", "32", "-e", "floating-point"}, WAVE_FORMAT_IEEE_FLOAT,
                true}),
    [](const testing::TestParamInfo<SoxCase>& info) { return std::string(info.param.name); });

struct SaveCase {
    const char* name;
    WORD channels;
    DWORD rate;
    WORD bits;
    DWORD frames;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class WaveForOthers : public testing::TestWithParam<SaveCase> {};

// The bytes of a tune: a triangle of some period in each channel; 8-bit samples are unsigned.
Bytes Tune(const SaveCase& c)
{
    const int bytesPerSample = c.bits / 8;
    Bytes out;
    out.reserve(static_cast<std::size_t>(c.frames) * c.channels * bytesPerSample);
    for (DWORD frame = 0; frame < c.frames; ++frame) {
        for (WORD channel = 0; channel < c.channels; ++channel) {
            const int period = 100 + 37 * channel;
            const int phase = static_cast<int>(frame % period);
            const int value = (phase < period / 2 ? phase : period - phase) * 600 - 15000;  // about +-15000
            std::int32_t sample = value << (bytesPerSample == 3 ? 8 : 0);
            if (bytesPerSample == 1)
                sample = 128 + value / 256;
            for (int b = 0; b < bytesPerSample; ++b)
                out.push_back(static_cast<BYTE>(sample >> (8 * b)));
        }
    }
    return out;
}

TEST_P(WaveForOthers, SoxAndPythonReadTheSavedFile)
{
    const SaveCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.File("saved.wav");
    const WAVEFORMATEX format = PcmWaveFormat(c.channels, c.rate, c.bits);
    const Bytes tune = Tune(c);
    ASSERT_EQ(WaveFileSave(path.c_str(), static_cast<UINT>(tune.size()), c.frames, &format, tune.data()), 0);

    UINT size = 0;
    WAVEFORMATEX* loaded = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &loaded, &data), 0);
    EXPECT_EQ(std::memcmp(loaded, &format, sizeof format), 0);
    EXPECT_TRUE(size == tune.size() && std::memcmp(data, tune.data(), size) == 0);
    GlobalFree(loaded);
    GlobalFree(data);

    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(Get32(ChunkPayload(file, "fact"), 0), c.frames);

    if (!Sox().empty()) {
        EXPECT_EQ(SoxInfo("-c", path), std::to_string(c.channels));
        EXPECT_EQ(SoxInfo("-r", path), std::to_string(c.rate));
        EXPECT_EQ(SoxInfo("-b", path), std::to_string(c.bits));
        EXPECT_EQ(SoxInfo("-s", path), std::to_string(c.frames));
        EXPECT_TRUE(SoxRaw(path) == tune) << "sox reads other samples";
    }
    if (!FindProgram(kPython).empty()) {
        // Parameters on the first line, then the frames in hex.
        const std::string script =
            "import sys, wave\n"
            "w = wave.open(sys.argv[1], 'rb')\n"
            "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n"
            "print(w.readframes(w.getnframes()).hex())\n";
        std::string out;
        ASSERT_EQ(RunProgram({kPython, "-c", script, path}, &out), 0);
        const std::size_t line = out.find('\n');
        ASSERT_NE(line, std::string::npos);
        EXPECT_EQ(out.substr(0, line), std::to_string(c.channels) + " " + std::to_string(c.bits / 8) + " " +
                                           std::to_string(c.rate) + " " + std::to_string(c.frames));
        std::string hex;
        hex.reserve(tune.size() * 2);
        static const char digits[] = "0123456789abcdef";
        for (BYTE b : tune) {
            hex.push_back(digits[b >> 4]);
            hex.push_back(digits[b & 15]);
        }
        EXPECT_TRUE(out.compare(line + 1, hex.size(), hex) == 0) << "Python reads other samples";
    }
    if (Sox().empty()) {
        GTEST_SKIP() << "checked without sox (not installed; it is in scripts/packages.txt)";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveForOthers,
                         testing::Values(SaveCase{"Unsigned8Mono", 1, 8000, 8, 8001},
                                         SaveCase{"Signed16Stereo", 2, 44100, 16, 22050},
                                         SaveCase{"Signed24Stereo", 2, 48000, 24, 4801},
                                         SaveCase{"SixtyOneSecondTune", 2, 44100, 16, 44100 * 61}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace
