// The open-file record behind an HMMIO: one buffer over an unbuffered stdio file (private to mmio).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/mmio/mmio.h"

// The buffer holds the file bytes [bufOffset, bufOffset + valid) once loaded, with the stored bytes
// [dirtyLo, dirtyHi) not yet written out. The file position is bufOffset + pos, with pos <= valid.
struct HMMIO__ {
    static constexpr DWORD kMagic = 0x6F696D6Du;

    DWORD magic = kMagic;
    std::FILE* file = nullptr;
    DWORD openFlags = 0;
    bool canRead = false;
    bool canWrite = false;
    bool ownBuffer = true;
    char* buf = nullptr;
    LONG cch = 0;
    std::int64_t bufOffset = 0;
    LONG pos = 0;
    LONG valid = 0;
    bool loaded = false;
    LONG dirtyLo = 0;
    LONG dirtyHi = 0;
    LONG windowStart = 0;  // where the caller's window began (mmioGetInfo / mmioAdvance)
    std::int64_t diskSize = 0;
    std::int64_t filePos = -1;  // where the stdio file stands after a read, -1 when not known

    std::int64_t Position() const { return bufOffset + pos; }
    std::int64_t End() const;
    MMRESULT Load();
    MMRESULT Flush();
    // Within the loaded bytes only the position moves; elsewhere the buffer is written out and
    // emptied, and filled again when next needed.
    MMRESULT Seek(std::int64_t target);
    MMRESULT Reposition(std::int64_t target);
    // Moves the stdio file for a read, unless a read left it there.
    bool SeekFile(std::int64_t target);
    // Reads from the file at the position straight into dst, past the buffer; bytes moved or -1.
    std::int64_t ReadPastBuffer(char* dst, std::int64_t count);
    // Bytes moved, or -1 on an error before any byte moved.
    std::int64_t Read(char* dst, std::int64_t count);
    std::int64_t Write(const char* src, std::int64_t count);
    void MarkDirty(LONG from, LONG to);
};

namespace fennic::mmio {

// The record behind a handle, or null when the handle is not an open file.
HMMIO__* Check(HMMIO hmmio);

}  // namespace fennic::mmio
