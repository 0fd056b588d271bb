// WaveFileSave: round trips through WaveFileLoad, the chunk layout written, and failed saves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "tests/support/readOnlyFolder.h"
#include "tests/support/testFiles.h"
#include "tests/support/fileSizeLimit.h"
#include "tests/support/waveBytes.h"

namespace {

using namespace fennic::test;

// The ids of the chunks inside the RIFF body, in file order, with their offsets.
std::vector<std::pair<std::string, std::size_t>> ChunksOf(const Bytes& file)
{
    std::vector<std::pair<std::string, std::size_t>> chunks;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::uint32_t size = Get32(file, at + 4);
        chunks.emplace_back(std::string(file.begin() + at, file.begin() + at + 4), at);
        at += 8 + size + (size & 1);
    }
    return chunks;
}

struct SaveCase {
    const char* name;
    WORD channels;
    DWORD rate;
    WORD bits;
    std::size_t bytes;
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

class WaveSaveRoundTrip : public testing::TestWithParam<SaveCase> {};

TEST_P(WaveSaveRoundTrip, LoadGivesBackTheFormatAndBytes)
{
    const SaveCase& c = GetParam();
    ScratchDir dir;
    const std::string path = dir.File("saved.wav");
    const WAVEFORMATEX format = PcmWaveFormat(c.channels, c.rate, c.bits);
    const Bytes samples = Ramp(c.bytes, 3);
    const DWORD frames = static_cast<DWORD>(c.bytes / format.nBlockAlign);
    ASSERT_EQ(WaveFileSave(path.c_str(), static_cast<UINT>(samples.size()), frames, &format, samples.data()), 0);

    UINT size = 0;
    WAVEFORMATEX* loaded = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &loaded, &data), 0);
    EXPECT_EQ(std::memcmp(loaded, &format, sizeof format), 0);
    EXPECT_EQ(Bytes(data, data + size), samples);
    GlobalFree(loaded);
    GlobalFree(data);

    const Bytes file = ReadFileBytes(path);
    const auto chunks = ChunksOf(file);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].first, "fmt ");
    EXPECT_EQ(chunks[1].first, "fact");
    EXPECT_EQ(chunks[2].first, "data");
    EXPECT_EQ(Get32(file, chunks[0].second + 4), 16u);
    EXPECT_EQ(Get32(file, chunks[1].second + 4), 4u);
    EXPECT_EQ(Get32(file, chunks[1].second + 8), frames);
    EXPECT_EQ(Get32(file, chunks[2].second + 4), samples.size());
    EXPECT_EQ(Get32(file, 4), file.size() - 8);
    EXPECT_EQ(file.size() % 2, 0u) << "an odd data chunk gets its pad byte";
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveSaveRoundTrip,
                         testing::Values(SaveCase{"Mono8Odd", 1, 8000, 8, 1001},
                                         SaveCase{"Stereo16", 2, 44100, 16, 44100 * 4 / 10},
                                         SaveCase{"Stereo24", 2, 48000, 24, 6 * 5000},
                                         SaveCase{"Empty", 2, 44100, 16, 0},
                                         SaveCase{"LargerThanTheBuffer", 1, 22050, 16, 3 * 8192 + 2}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(WaveSave, NonPcmFormatKeepsItsExtraBytes)
{
    ScratchDir dir;
    const std::string path = dir.File("adpcm.wav");
    struct {
        WAVEFORMATEX head;
        BYTE extra[4];
    } format{};
    format.head = PcmWaveFormat(1, 22050, 4);
    format.head.wFormatTag = WAVE_FORMAT_ADPCM;
    format.head.nBlockAlign = 256;
    format.head.cbSize = 3;
    format.extra[0] = 0xA1;
    format.extra[1] = 0xB2;
    format.extra[2] = 0xC3;
    const Bytes samples = Ramp(512);
    ASSERT_EQ(WaveFileSave(path.c_str(), 512, 1000, &format.head, samples.data()), 0);

    UINT size = 0;
    WAVEFORMATEX* loaded = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &loaded, &data), 0);
    EXPECT_EQ(GlobalSize(loaded), 21u);
    EXPECT_EQ(std::memcmp(loaded, &format, 21), 0);
    EXPECT_EQ(Bytes(data, data + size), samples);
    GlobalFree(loaded);
    GlobalFree(data);
    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(Get32(file, 16), 21u) << "the fmt size is corrected from 16 to what was written";
    EXPECT_EQ(ChunksOf(file)[1].first, "fact") << "after the odd fmt chunk's pad byte";
}

TEST(WaveSave, FailedSaveLeavesTheOldFileAndNoLeftovers)
{
    ScratchDir dir;
    const std::string path = dir.File("keep.wav");
    const Bytes old = PcmFile(1, 8000, 8, Ramp(10));
    WriteFileBytes(path, old);
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    const Bytes samples = Ramp(64);
    // A RIFF size field cannot hold this many bytes; the check comes before any byte is written.
    EXPECT_EQ(WaveFileSave(path.c_str(), 0xFFFFFFF0u, 0, &format, samples.data()), WAVE_ERR_WRITE);
    EXPECT_EQ(ReadFileBytes(path), old);
    // A target that is a folder: refused before any byte is written.
    const std::string folder = dir.File("folder.wav");
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(folder + "/inside");
    EXPECT_EQ(WaveFileSave(folder.c_str(), 64, 16, &format, samples.data()), WAVE_ERR_WRITE);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        static_cast<void>(entry);
        ++entries;
    }
    EXPECT_EQ(entries, 2u) << "the temporary file is gone";
    // A folder that does not exist.
    EXPECT_EQ(WaveFileSave(dir.File("no/such/x.wav").c_str(), 64, 16, &format, samples.data()), WAVE_ERR_WRITE);
    // A folder that takes no new file: the old sound stays, and nothing is added beside it.
    {
        ReadOnlyFolder locked(dir.Path().string());
        if (locked.Holds()) {
            EXPECT_EQ(WaveFileSave(path.c_str(), 64, 16, &format, samples.data()), WAVE_ERR_WRITE);
        }
    }
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(WaveSave, ReplacingAFileKeepsItsPermissions)
{
    ScratchDir dir;
    const std::string path = dir.File("mode.wav");
    WriteFileBytes(path, Bytes{1, 2, 3});
    ::chmod(path.c_str(), 0640);
    const WAVEFORMATEX format = PcmWaveFormat(1, 8000, 8);
    const Bytes samples = Ramp(8);
    ASSERT_EQ(WaveFileSave(path.c_str(), 8, 8, &format, samples.data()), 0);
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_NE(ReadFileBytes(path), (Bytes{1, 2, 3}));
}

}  // namespace

namespace {

TEST(WaveSave, DiskFullDuringASaveKeepsTheOldFile)
{
    using namespace fennic::test;
    ScratchDir dir;
    const std::string path = dir.File("music.wav");
    const Bytes old = PcmFile(2, 44100, 16, Ramp(400));
    WriteFileBytes(path, old);
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    const Bytes samples = Ramp(200000);
    for (rlim_t limit : {rlim_t{0}, rlim_t{30}, rlim_t{4096}, rlim_t{100000}, rlim_t{200040}}) {
        int result = 0;
        {
            FileSizeLimit full(limit);
            result = WaveFileSave(path.c_str(), static_cast<UINT>(samples.size()), 50000, &format, samples.data());
        }
        EXPECT_NE(result, 0) << "limit " << limit;
        EXPECT_EQ(ReadFileBytes(path), old) << "limit " << limit;
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            static_cast<void>(entry);
            ++entries;
        }
        EXPECT_EQ(entries, 1u) << "no temporary file is left, limit " << limit;
    }
}

}  // namespace

namespace {

TEST(WaveWriteSteps, PiecesWrittenOneAfterAnotherMakeOneDataChunk)
{
    using namespace fennic::test;
    ScratchDir dir;
    const std::string path = dir.File("steps.wav");
    const WAVEFORMATEX format = PcmWaveFormat(2, 44100, 16);
    HMMIO hmmio = nullptr;
    MMCKINFO ck{};
    MMCKINFO riff{};
    MMIOINFO info{};
    ASSERT_EQ(WaveFileCreate(path.c_str(), &hmmio, &format, &ck, &riff), 0);
    ASSERT_NE(hmmio, nullptr);
    ASSERT_EQ(WaveFileBeginData(&hmmio, &ck, &info), 0);
    Bytes all;
    for (std::size_t piece : {1u, 4095u, 8192u, 3u, 20000u, 0u, 77u}) {
        const Bytes bytes = Ramp(piece, static_cast<std::uint8_t>(all.size()));
        UINT written = 1;
        ASSERT_EQ(WaveFileWrite(hmmio, static_cast<UINT>(piece), bytes.data(), &ck, &written, &info), 0);
        EXPECT_EQ(written, piece);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(WaveFileFinish(&hmmio, &ck, &riff, &info, 1234), 0);
    EXPECT_EQ(hmmio, nullptr);
    EXPECT_EQ(WaveFileFinish(&hmmio, &ck, &riff, &info, 1), 0) << "nothing to finish";

    UINT size = 0;
    WAVEFORMATEX* loaded = nullptr;
    BYTE* data = nullptr;
    ASSERT_EQ(WaveFileLoad(path.c_str(), &size, nullptr, &loaded, &data), 0);
    EXPECT_TRUE(Bytes(data, data + size) == all);
    GlobalFree(loaded);
    GlobalFree(data);
    const Bytes file = ReadFileBytes(path);
    EXPECT_EQ(Get32(file, 12 + 24 + 8), 1234u) << "the sample count in \"fact\"";
}

TEST(WaveWriteSteps, CreateInAMissingFolderFails)
{
    using namespace fennic::test;
    ScratchDir dir;
    const WAVEFORMATEX format = PcmWaveFormat(1, 8000, 8);
    HMMIO hmmio = reinterpret_cast<HMMIO>(1);
    MMCKINFO ck{};
    MMCKINFO riff{};
    EXPECT_EQ(WaveFileCreate(dir.File("none/x.wav").c_str(), &hmmio, &format, &ck, &riff), WAVE_ERR_WRITE);
    EXPECT_EQ(hmmio, nullptr);
}

}  // namespace
