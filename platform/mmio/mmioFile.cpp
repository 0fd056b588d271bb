// Buffered file access of the mmio stand-in: open, close, read, write, seek and the buffer window.
#include "platform/mmio/mmioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/win32/fileSystem.h"

namespace fennic::mmio {

HMMIO__* Check(HMMIO hmmio) { return hmmio && hmmio->magic == HMMIO__::kMagic ? hmmio : nullptr; }

}  // namespace fennic::mmio

using fennic::mmio::Check;

std::int64_t HMMIO__::End() const { return std::max(diskSize, loaded ? bufOffset + valid : 0); }

MMRESULT HMMIO__::Load()
{
    if (loaded)
        return MMSYSERR_NOERROR;
    valid = 0;
    // Nothing to read at or past the end; skipping the read also keeps write-only files working.
    if (canRead && bufOffset < diskSize) {
        if (!SeekFile(bufOffset))
            return MMIOERR_CANNOTSEEK;
        const std::size_t got = std::fread(buf, 1, static_cast<std::size_t>(cch), file);
        if (got == 0 && std::ferror(file)) {
            std::clearerr(file);
            filePos = -1;
            return MMIOERR_CANNOTREAD;
        }
        std::clearerr(file);
        filePos = bufOffset + static_cast<std::int64_t>(got);
        valid = static_cast<LONG>(got);
    }
    loaded = true;
    return MMSYSERR_NOERROR;
}

MMRESULT HMMIO__::Flush()
{
    if (dirtyHi <= dirtyLo)
        return MMSYSERR_NOERROR;
    const std::size_t count = static_cast<std::size_t>(dirtyHi - dirtyLo);
    // Always a real seek, and none skipped after: stdio wants one between reading and writing.
    filePos = -1;
    if (fseeko(file, bufOffset + dirtyLo, SEEK_SET) != 0 || std::fwrite(buf + dirtyLo, 1, count, file) != count) {
        std::clearerr(file);
        return MMIOERR_CANNOTWRITE;
    }
    diskSize = std::max(diskSize, bufOffset + dirtyHi);
    dirtyLo = dirtyHi = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT HMMIO__::Seek(std::int64_t target)
{
    if (loaded && target >= bufOffset && target <= bufOffset + valid) {
        pos = static_cast<LONG>(target - bufOffset);
        return MMSYSERR_NOERROR;
    }
    return Reposition(target);
}

MMRESULT HMMIO__::Reposition(std::int64_t target)
{
    if (MMRESULT error = Flush())
        return error;
    bufOffset = target;
    pos = valid = 0;
    loaded = false;  // filled when next needed, so that seeks alone cost nothing
    return MMSYSERR_NOERROR;
}

bool HMMIO__::SeekFile(std::int64_t target)
{
    if (filePos == target)
        return true;
    if (fseeko(file, target, SEEK_SET) != 0) {
        filePos = -1;
        return false;
    }
    filePos = target;
    return true;
}

std::int64_t HMMIO__::ReadPastBuffer(char* dst, std::int64_t count)
{
    const std::int64_t at = Position();
    // Bytes stored in the buffer go out first, so that the file holds them when read back.
    if (Reposition(at) != MMSYSERR_NOERROR)
        return -1;
    if (at >= diskSize)
        return 0;
    if (!SeekFile(at))
        return -1;
    const std::size_t got = std::fread(dst, 1, static_cast<std::size_t>(count), file);
    const bool failed = got == 0 && std::ferror(file);
    std::clearerr(file);
    if (failed) {
        filePos = -1;
        return -1;
    }
    filePos = at + static_cast<std::int64_t>(got);
    bufOffset = filePos;  // the buffer is empty and stands after the bytes read
    return static_cast<std::int64_t>(got);
}

void HMMIO__::MarkDirty(LONG from, LONG to)
{
    if (to <= from)
        return;
    if (dirtyHi <= dirtyLo) {
        dirtyLo = from;
        dirtyHi = to;
    } else {
        dirtyLo = std::min(dirtyLo, from);
        dirtyHi = std::max(dirtyHi, to);
    }
    valid = std::max(valid, to);
}

std::int64_t HMMIO__::Read(char* dst, std::int64_t count)
{
    std::int64_t done = 0;
    while (done < count) {
        // A buffer used up (or not yet filled) is passed by when what is still wanted would fill it:
        // those bytes go from the file straight into dst, in one read and without a second copy.
        if (count - done >= cch && (!loaded || (pos == valid && valid == cch)) && canRead) {
            const std::int64_t got = ReadPastBuffer(dst + done, count - done);
            if (got < 0)
                return done > 0 ? done : -1;
            return done + got;
        }
        if (Load() != MMSYSERR_NOERROR)
            return done > 0 ? done : -1;
        if (pos < valid) {
            const std::int64_t step = std::min<std::int64_t>(count - done, valid - pos);
            std::memcpy(dst + done, buf + pos, static_cast<std::size_t>(step));
            pos += static_cast<LONG>(step);
            done += step;
        } else if (valid == cch) {
            if (Reposition(bufOffset + cch) != MMSYSERR_NOERROR)
                return done > 0 ? done : -1;
        } else {
            break;  // a short buffer ends at the end of the file
        }
    }
    return done;
}

std::int64_t HMMIO__::Write(const char* src, std::int64_t count)
{
    std::int64_t done = 0;
    while (done < count) {
        if (Load() != MMSYSERR_NOERROR)
            return done > 0 ? done : -1;
        if (pos == cch) {
            if (Reposition(bufOffset + cch) != MMSYSERR_NOERROR)
                return done > 0 ? done : -1;
            continue;
        }
        const std::int64_t step = std::min<std::int64_t>(count - done, cch - pos);
        std::memcpy(buf + pos, src + done, static_cast<std::size_t>(step));
        MarkDirty(pos, pos + static_cast<LONG>(step));
        pos += static_cast<LONG>(step);
        done += step;
    }
    return done;
}

namespace {

MMRESULT OpenError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return MMIOERR_FILENOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return MMIOERR_ACCESSDENIED;
    default:
        return MMIOERR_CANNOTOPEN;
    }
}

HMMIO FailOpen(LPMMIOINFO info, MMRESULT error)
{
    if (info)
        info->wErrorRet = error;
    return nullptr;
}

void FillInfo(const HMMIO__& file, LPMMIOINFO info)
{
    info->dwFlags = file.openFlags;
    info->cchBuffer = file.cch;
    info->pchBuffer = file.buf;
    info->pchNext = file.buf + file.pos;
    info->pchEndRead = file.buf + file.valid;
    info->pchEndWrite = file.buf + (file.canWrite ? file.cch : 0);
    info->lBufOffset = static_cast<LONG>(file.bufOffset);
    info->lDiskOffset = static_cast<LONG>(file.bufOffset + file.valid);
    info->hmmio = const_cast<HMMIO>(&file);
}

// Takes back the caller's window: its position, and the bytes stored when MMIO_DIRTY is set.
MMRESULT TakeWindow(HMMIO__& file, const MMIOINFO* info)
{
    if (info->pchBuffer != file.buf || info->lBufOffset != static_cast<LONG>(file.bufOffset) ||
        info->pchNext < file.buf || info->pchNext > file.buf + file.cch)
        return MMSYSERR_INVALPARAM;
    const LONG next = static_cast<LONG>(info->pchNext - file.buf);
    if (info->dwFlags & MMIO_DIRTY) {
        if (!file.canWrite)
            return MMIOERR_CANNOTWRITE;
        file.MarkDirty(std::min(file.windowStart, next), next);
    }
    if (next > file.valid)
        return MMSYSERR_INVALPARAM;  // moved past the bytes it had without storing any
    file.pos = next;
    file.windowStart = next;
    return MMSYSERR_NOERROR;
}

}  // namespace

FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT uFlags)
{
    char code[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; sz && i < 4 && sz[i]; ++i)
        code[i] = (uFlags & MMIO_TOUPPER) ? static_cast<char>(std::toupper(static_cast<unsigned char>(sz[i])))
                                         : sz[i];
    return mmioFOURCC(code[0], code[1], code[2], code[3]);
}

HMMIO mmioOpenA(LPCSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen)
{
    if (!pszFileName)
        return FailOpen(pmmioinfo, MMIOERR_CANNOTOPEN);
    const DWORD access = fdwOpen & (MMIO_WRITE | MMIO_READWRITE);
    if (access == (MMIO_WRITE | MMIO_READWRITE))
        return FailOpen(pmmioinfo, MMSYSERR_INVALFLAG);
    const bool create = (fdwOpen & MMIO_CREATE) != 0;
    const char* mode = "rb";
    int flags = O_RDONLY;
    if (access == MMIO_WRITE) {
        mode = create ? "wb" : "r+b";
        flags = create ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR;
    } else if (access == MMIO_READWRITE) {
        mode = create ? "w+b" : "r+b";
        flags = create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR;
    } else if (create) {
        return FailOpen(pmmioinfo, MMSYSERR_INVALFLAG);
    }

    // Only a regular file opens, and the open never waits on a FIFO or a device. A name only read may differ
    // in letter case from the file's.
    const std::string name = access == MMIO_READ ? fennic::win32::ResolveNameCase(pszFileName) : pszFileName;
    int error = 0;
    const int fd = fennic::win32::OpenRegularFile(name.c_str(), flags, &error);
    if (fd < 0)
        return FailOpen(pmmioinfo, OpenError(error));
    std::FILE* stream = fdopen(fd, mode);
    struct stat status;
    if (!stream || fstat(fd, &status) != 0) {
        if (stream)
            std::fclose(stream);
        else
            close(fd);
        return FailOpen(pmmioinfo, MMIOERR_CANNOTOPEN);
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);  // the mmio buffer is the only one

    HMMIO__* file = new (std::nothrow) HMMIO__;
    if (!file) {
        std::fclose(stream);
        return FailOpen(pmmioinfo, MMIOERR_OUTOFMEMORY);
    }
    file->file = stream;
    file->openFlags = fdwOpen & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE | MMIO_ALLOCBUF);
    file->canRead = access != MMIO_WRITE;
    file->canWrite = access != MMIO_READ;
    file->diskSize = status.st_size;
    file->cch = pmmioinfo && pmmioinfo->cchBuffer > 0 ? pmmioinfo->cchBuffer : MMIO_DEFAULTBUFFER;
    if (pmmioinfo && pmmioinfo->pchBuffer && pmmioinfo->cchBuffer > 0) {
        file->buf = pmmioinfo->pchBuffer;
        file->ownBuffer = false;
    } else {
        file->buf = static_cast<char*>(std::calloc(1, static_cast<std::size_t>(file->cch)));
    }
    if (!file->buf) {
        std::fclose(stream);
        delete file;
        return FailOpen(pmmioinfo, MMIOERR_OUTOFMEMORY);
    }
    if (pmmioinfo) {
        pmmioinfo->wErrorRet = MMSYSERR_NOERROR;
        pmmioinfo->hmmio = file;
    }
    return file;
}

MMRESULT mmioClose(HMMIO hmmio, UINT)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    MMRESULT result = file->Flush();
    if (std::fclose(file->file) != 0 && result == MMSYSERR_NOERROR)
        result = file->canWrite ? MMIOERR_CANNOTWRITE : MMIOERR_CANNOTCLOSE;
    if (file->ownBuffer)
        std::free(file->buf);
    file->magic = 0;
    delete file;
    return result;
}

LONG mmioRead(HMMIO hmmio, char* pch, LONG cch)
{
    HMMIO__* file = Check(hmmio);
    if (!file || !file->canRead || cch < 0 || (cch > 0 && !pch))
        return -1;
    return static_cast<LONG>(file->Read(pch, cch));
}

LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch)
{
    HMMIO__* file = Check(hmmio);
    if (!file || !file->canWrite || cch < 0 || (cch > 0 && !pch))
        return -1;
    return static_cast<LONG>(file->Write(pch, cch));
}

std::int64_t fennic::mmio::Seek(HMMIO hmmio, std::int64_t offset, int origin)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return -1;
    std::int64_t base = 0;
    if (origin == SEEK_CUR)
        base = file->Position();
    else if (origin == SEEK_END)
        base = file->End();
    else if (origin != SEEK_SET)
        return -1;
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0)
        return -1;
    const std::int64_t target = base + offset;
    if (file->Seek(target) != MMSYSERR_NOERROR)
        return -1;
    return target;
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin)
{
    // A position a LONG cannot hold is refused before the file moves.
    HMMIO__* file = Check(hmmio);
    if (!file)
        return -1;
    const std::int64_t base = iOrigin == SEEK_CUR ? file->Position() : iOrigin == SEEK_END ? file->End() : 0;
    if (base + lOffset > std::numeric_limits<LONG>::max())
        return -1;
    return static_cast<LONG>(fennic::mmio::Seek(hmmio, lOffset, iOrigin));
}

MMRESULT mmioGetInfo(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!pmmioinfo)
        return MMSYSERR_INVALPARAM;
    if (MMRESULT error = file->Load())
        return error;
    *pmmioinfo = MMIOINFO{};
    FillInfo(*file, pmmioinfo);
    file->windowStart = file->pos;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO hmmio, const MMIOINFO* pmmioinfo, UINT)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!pmmioinfo)
        return MMSYSERR_INVALPARAM;
    return TakeWindow(*file, pmmioinfo);
}

MMRESULT mmioAdvance(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuAdvance)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (fuAdvance != MMIO_READ && fuAdvance != MMIO_WRITE)
        return MMSYSERR_INVALFLAG;
    if (fuAdvance == MMIO_READ && !file->canRead)
        return MMIOERR_CANNOTREAD;
    if (fuAdvance == MMIO_WRITE && !file->canWrite)
        return MMIOERR_CANNOTWRITE;
    if (pmmioinfo) {
        if (MMRESULT error = TakeWindow(*file, pmmioinfo))
            return error;
    }
    // The new window starts where the old one was left.
    const std::int64_t at = file->Position();
    if (file->Flush() != MMSYSERR_NOERROR)
        return MMIOERR_CANNOTWRITE;
    file->Reposition(at);
    if (file->Load() != MMSYSERR_NOERROR)
        return MMIOERR_CANNOTREAD;
    file->windowStart = file->pos;
    if (pmmioinfo) {
        FillInfo(*file, pmmioinfo);
        pmmioinfo->dwFlags &= ~MMIO_DIRTY;
    }
    return MMSYSERR_NOERROR;
}
