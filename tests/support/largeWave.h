// WAVE files of several GiB made sparse: only the headers and a few samples take room on the disk.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/mmReg.h"

namespace fennic::test {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// "RIFF"/"WAVE", "fmt " (16 bytes), a "PAD " chunk of padBytes when not 0, then "data" of dataBytes that
// starts with head (the rest reads as zero bytes: silence for 16-bit samples), and trailing bytes after
// the RIFF chunk. The RIFF size field says what the chunks hold, capped at the format's limit.
struct LargeWave {
    WAVEFORMATEX format{};
    std::uint64_t padBytes = 0;
    std::uint64_t dataBytes = 0;
    std::vector<std::uint8_t> head;
    std::uint64_t trailing = 0;
};

inline void PutLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutId(std::vector<std::uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// The data chunk's first byte lies at this offset of the file.
inline std::uint64_t DataOffsetOf(const LargeWave& wave) { return 12 + 24 + (wave.padBytes ? 8 + wave.padBytes : 0) + 8; }

// Writes the file with holes; false (and no file) when the folder's file system cannot hold it sparse.
inline bool WriteLargeWave(const std::string& path, const LargeWave& wave)
{
    const std::uint64_t body = 4 + 24 + (wave.padBytes ? 8 + wave.padBytes : 0) + 8 + wave.dataBytes;
    std::vector<std::uint8_t> header;
    PutId(header, "RIFF");
    PutLE(header, body > 0xFFFFFFFFu ? 0xFFFFFFFFu : body, 4);
    PutId(header, "WAVE");
    PutId(header, "fmt ");
    PutLE(header, 16, 4);
    PutLE(header, wave.format.wFormatTag, 2);
    PutLE(header, wave.format.nChannels, 2);
    PutLE(header, wave.format.nSamplesPerSec, 4);
    PutLE(header, wave.format.nAvgBytesPerSec, 4);
    PutLE(header, wave.format.nBlockAlign, 2);
    PutLE(header, wave.format.wBitsPerSample, 2);
    std::vector<std::uint8_t> dataHeader;
    if (wave.padBytes) {
        PutId(header, "PAD ");
        PutLE(header, wave.padBytes, 4);
    }
    PutId(dataHeader, "data");
    PutLE(dataHeader, wave.dataBytes, 4);
    dataHeader.insert(dataHeader.end(), wave.head.begin(), wave.head.end());

    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const std::uint64_t dataAt = DataOffsetOf(wave) - 8;
    const std::uint64_t total = 8 + body + wave.trailing;
    bool ok = ::pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
              ::pwrite(fd, dataHeader.data(), dataHeader.size(), static_cast<off_t>(dataAt)) ==
                  static_cast<ssize_t>(dataHeader.size()) &&
              ::ftruncate(fd, static_cast<off_t>(total)) == 0;
    struct stat status{};
    ok = ok && ::fstat(fd, &status) == 0 && status.st_blocks * 512 < 64 * 1024 * 1024;  // really sparse
    ::close(fd);
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

}  // namespace fennic::test
