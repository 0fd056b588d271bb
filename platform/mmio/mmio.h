// Buffered RIFF file access: open, read, write, seek, chunk descend/ascend/create and the buffer window.
#pragma once

#include <cstdint>
#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END for mmioSeek

#include "platform/win32/winTypes.h"

typedef UINT MMRESULT;
typedef DWORD FOURCC;
typedef struct HMMIO__* HMMIO;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

// Results. Every error is nonzero.
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;
constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr MMRESULT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;
constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr MMRESULT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
constexpr MMRESULT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;
constexpr MMRESULT MMIOERR_ACCESSDENIED = MMIOERR_BASE + 12;

// Open flags.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
// Set in MMIOINFO::dwFlags when bytes were stored through the buffer window; in MMCKINFO::dwFlags
// for a chunk made by mmioCreateChunk, whose size mmioAscend then corrects.
constexpr DWORD MMIO_DIRTY = 0x10000000;

// Descend, create and stringToFOURCC flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;
constexpr UINT MMIO_CREATERIFF = 0x0020;
constexpr UINT MMIO_CREATELIST = 0x0040;
constexpr UINT MMIO_TOUPPER = 0x0010;

// mmioOpenA's buffer when the caller names no size.
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;        // bytes of chunk data
    FOURCC fccType;      // form type of a RIFF or LIST chunk
    DWORD dwDataOffset;  // file offset of the chunk data (of the form type, for RIFF and LIST)
    DWORD dwFlags;
};
typedef MMCKINFO* LPMMCKINFO;
typedef const MMCKINFO* LPCMMCKINFO;

// The buffer state. Between mmioGetInfo and mmioSetInfo the caller reads bytes from pchNext up to
// pchEndRead, or stores bytes from pchNext up to pchEndWrite (then sets MMIO_DIRTY), and calls
// mmioAdvance to move the window on; no other call may touch the file meanwhile.
struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;
    UINT wErrorRet;  // why mmioOpenA failed
    HANDLE htask;
    LONG cchBuffer;  // buffer size asked for at open (0: the default)
    char* pchBuffer;
    char* pchNext;
    char* pchEndRead;
    char* pchEndWrite;
    LONG lBufOffset;   // file offset of pchBuffer[0]
    LONG lDiskOffset;  // where the file itself stands
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
typedef MMIOINFO* LPMMIOINFO;

FOURCC mmioStringToFOURCCA(LPCSTR sz, UINT uFlags);

// Always buffered. With an info record, cchBuffer sets the buffer size and wErrorRet tells why an
// open failed. MMIO_READ, MMIO_WRITE or MMIO_READWRITE; MMIO_CREATE makes (or empties) the file.
HMMIO mmioOpenA(LPCSTR pszFileName, LPMMIOINFO pmmioinfo, DWORD fdwOpen);
// Writes what is buffered and closes; MMIOERR_CANNOTWRITE when that fails (the handle is gone anyway).
MMRESULT mmioClose(HMMIO hmmio, UINT fuClose);

// Bytes read (0 at the end of the file) or -1.
LONG mmioRead(HMMIO hmmio, char* pch, LONG cch);
// Bytes written or -1.
LONG mmioWrite(HMMIO hmmio, const char* pch, LONG cch);
// The new position or -1. Positions past the end are allowed; reads there deliver nothing.
// A position past LONG_MAX cannot be told in a LONG and is -1 here (see fennic::mmio::Seek).
LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin);

MMRESULT mmioGetInfo(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuInfo);
MMRESULT mmioSetInfo(HMMIO hmmio, const MMIOINFO* pmmioinfo, UINT fuInfo);
// Moves the window on from pchNext: writes stored bytes out when MMIO_DIRTY is set, then fills the
// buffer from the file. At the end of the file pchEndRead equals pchNext afterwards.
MMRESULT mmioAdvance(HMMIO hmmio, LPMMIOINFO pmmioinfo, UINT fuAdvance);

// Reads the chunk header at the current position into pck. With MMIO_FINDCHUNK (pck->ckid),
// MMIO_FINDRIFF or MMIO_FINDLIST (pck->fccType) it walks chunk by chunk to the first that matches.
// Headers are only read inside the parent (when given) and the file; a chunk that would end past
// either stops the walk with MMIOERR_CHUNKNOTFOUND. On success the file stands at the chunk data
// (after the form type of a RIFF or LIST chunk).
MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO pck, LPCMMCKINFO pckParent, UINT fuDescend);
// Moves past the chunk's end and pad byte. For a chunk made by mmioCreateChunk it first writes the
// size actually written into the header (and into pck) and adds the pad byte of an odd size.
MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO pck, UINT fuAscend);
// Writes a chunk header at the current position (pck->ckid, pck->cksize, and pck->fccType for
// MMIO_CREATERIFF or MMIO_CREATELIST) and leaves the file at the chunk data.
MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO pck, UINT fuCreate);

namespace fennic::mmio {

// mmioSeek with 64-bit positions, for files past 2 GiB: the new position, or -1.
std::int64_t Seek(HMMIO hmmio, std::int64_t offset, int origin);

}  // namespace fennic::mmio
