/// Reading and writing RIFF WAVE files: whole loads, streamed reads, saves and chunk copies.
/// \file
#pragma once

#include "platform/mmio/mmio.h"
#include "platform/win32/mmReg.h"
#include "platform/win32/winTypes.h"

/// Results of the module; other nonzero results are mmio errors passed through unchanged.
constexpr int WAVE_ERR_MEMORY = 0xE000;   ///< a block could not be allocated
constexpr int WAVE_ERR_OPEN = 0xE100;     ///< the file could not be opened for reading
constexpr int WAVE_ERR_FORMAT = 0xE101;   ///< not RIFF WAVE, or a short or truncated "fmt " chunk
constexpr int WAVE_ERR_READ = 0xE102;     ///< a read of the format or a seek failed
constexpr int WAVE_ERR_CORRUPT = 0xE103;  ///< the data chunk ends before its stated size
constexpr int WAVE_ERR_WRITE = 0xE104;    ///< the file could not be created or written

/// Why the last WaveFileOpen, WaveFileSeekData, WaveFileRead or WaveFileLoad on this thread refused
/// its file: a short code and a phrase to print after the file's name ("nodata", "it has no data
/// chunk"). Both are "" when that call succeeded. Codes: "missing", "access", "open" (cannot be
/// opened), "notriff", "notwave", "nofmt", "fmtcut" (format chunk short or cut off), "nodata",
/// "datacut" (data chunk runs past the end of the file), "read" (a read failed), "memory", and
/// "toolarge" (more samples than a loaded buffer holds, set by the sound buffers' Load), "nosamples"
/// (not one whole frame, or fewer bytes than a sound buffer holds, also from Load), "format" (samples no
/// sound buffer plays, from Load). WaveFileSave says why
/// it failed the same way: "write" (what the system said: "the disk is full") or "toolarge".
const char* WaveFileFailureReason();
/// The same reason as a phrase to print after the file's name ("it has no data chunk"); "" when the
/// call succeeded.
const char* WaveFileFailureText();

// Read side. Format and data blocks are fixed global memory owned by the caller (GlobalFree).

/// Opens a file, reads its format into a new block of 18 + cbSize bytes and leaves the file after
/// the "fmt " chunk. On an error nothing stays open or allocated and both outputs are null.
int WaveFileOpen(const char* pszFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF);

/// Positions the file at the first sample byte; pckIn->cksize is the count of sample bytes. Calling
/// it again rewinds. -1 when the seek fails, WAVE_ERR_CORRUPT when the data chunk runs past the file.
int WaveFileSeekData(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF);

/// Copies up to cbRead bytes of the data chunk, fewer once pckIn->cksize (the bytes not yet
/// delivered) runs out. On an error *cbActualRead is 0.
int WaveFileRead(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* cbActualRead);

/// Frees the format block and closes the file (either may already be null); returns 0.
int WaveFileClose(HMMIO* phmmio, WAVEFORMATEX** ppwfxSrc);

/// Reads a whole file: its format block and a data block of *cbSize bytes. pcSamples is not written.
int WaveFileLoad(const char* pszFileName, UINT* cbSize, DWORD* pcSamples, WAVEFORMATEX** ppwfxInfo,
                 BYTE** ppbData);

// Write side.

/// Creates the file with "RIFF"/"WAVE", "fmt " and a "fact" placeholder, and leaves it open after
/// "fact". On an error after the file was made the handle stays in *phmmioOut for the caller.
int WaveFileCreate(const char* pszFileName, HMMIO* phmmioOut, const WAVEFORMATEX* pwfxDest, MMCKINFO* pckOut,
                   MMCKINFO* pckOutRIFF);

/// Starts the "data" chunk and hands out the buffer window for WaveFileWrite.
int WaveFileBeginData(HMMIO* phmmioOut, MMCKINFO* pckOut, MMIOINFO* pmmioinfoOut);

/// Stores cbWrite bytes through the buffer window of WaveFileBeginData.
int WaveFileWrite(HMMIO hmmioOut, UINT cbWrite, const BYTE* pbSrc, MMCKINFO* pckOut, UINT* cbActualWrite,
                  MMIOINFO* pmmioinfoOut);

/// Ends "data" and "RIFF" with their true sizes, puts cSamples into "fact" and closes the file
/// (in every case; *phmmioOut is null afterwards). 0 at once for a null handle.
int WaveFileFinish(HMMIO* phmmioOut, MMCKINFO* pckOut, MMCKINFO* pckOutRIFF, MMIOINFO* pmmioinfoOut,
                   DWORD cSamples);

/// Writes a whole file. The bytes go to a temporary file beside the target, which replaces the
/// target only when everything was written; on an error the target is as it was before.
int WaveFileSave(const char* pszFileName, UINT cbSize, DWORD cSamples, const WAVEFORMATEX* pwfxDest,
                 const BYTE* pbData);

/// Copies the input's "DISP" and "plst" chunks to the output's current position; the input is
/// left at the start of the RIFF body. WAVE_ERR_READ when the input cannot be positioned.
int WaveFileCopyExtraChunks(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF, HMMIO* phmmioOut);

/// Copies the chunk the input stands in (header and data) to the output; TRUE on success.
BOOL WaveFileCopyChunk(HMMIO hmmioIn, HMMIO hmmioOut, const MMCKINFO* pckIn);
