// The read side of the WAVE module: open and parse the format, find the samples, read them in blocks.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/afx/afxDebug.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"
#include "sound/fxWaveReason.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr DWORD kPcmFormatBytes = 16;
constexpr DWORD kFormatExBytes = sizeof(WAVEFORMATEX);
constexpr const char* kDataCut = "its data chunk runs past the end of the file (it is cut short)";

using fennic::wave::SetFailure;

int Refuse(int error, const char* code, const char* text)
{
    SetFailure(code, text);
    return error;
}

// A failed descend: the chunk is not there, or the file could not be read.
int NotFound(MMRESULT error, const char* code, const char* text)
{
    if (error == MMIOERR_CHUNKNOTFOUND)
        return Refuse(static_cast<int>(error), code, text);
    return Refuse(static_cast<int>(error), "read", "it cannot be read");
}

int OpenFailure(MMRESULT why)
{
    if (why == MMIOERR_FILENOTFOUND)
        return Refuse(WAVE_ERR_OPEN, "missing", "it does not exist");
    if (why == MMIOERR_ACCESSDENIED)
        return Refuse(WAVE_ERR_OPEN, "access", "it may not be read (no permission)");
    return Refuse(WAVE_ERR_OPEN, "open", "it cannot be opened as a file");
}

WORD LE16(const BYTE* bytes) { return static_cast<WORD>(bytes[0] | (bytes[1] << 8)); }

DWORD LE32(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
           (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
}

// Reads the "fmt " chunk into a new block. The chunk is never read past its own end: a non-PCM
// chunk too short to hold cbSize has no extra bytes, and a cbSize larger than the chunk is refused
// before anything is allocated.
int ReadFormat(HMMIO hmmio, WAVEFORMATEX** ppwfx, MMCKINFO* pckRiff)
{
    constexpr const char* kNotRiff = "it is not a RIFF WAVE file";
    if (MMRESULT error = mmioDescend(hmmio, pckRiff, nullptr, 0))
        return NotFound(error, "notriff", kNotRiff);
    if (pckRiff->ckid != FOURCC_RIFF)
        return Refuse(WAVE_ERR_FORMAT, "notriff", kNotRiff);
    if (pckRiff->fccType != kWave)
        return Refuse(WAVE_ERR_FORMAT, "notwave", "it is a RIFF file but not a WAVE file");

    MMCKINFO ckFormat{};
    ckFormat.ckid = kFmt;
    if (MMRESULT error = mmioDescend(hmmio, &ckFormat, pckRiff, MMIO_FINDCHUNK))
        return NotFound(error, "nofmt", "it has no format chunk");
    if (ckFormat.cksize < kPcmFormatBytes)
        return Refuse(WAVE_ERR_FORMAT, "fmtcut", "its format chunk is shorter than 16 bytes");

    BYTE pcm[kPcmFormatBytes];
    if (mmioRead(hmmio, reinterpret_cast<char*>(pcm), kPcmFormatBytes) != static_cast<LONG>(kPcmFormatBytes))
        return Refuse(WAVE_ERR_READ, "fmtcut", "its format chunk is cut off by the end of the file");
    const WORD tag = LE16(pcm);
    WORD extra = 0;
    if (tag != WAVE_FORMAT_PCM && ckFormat.cksize >= kFormatExBytes) {
        BYTE count[2];
        if (mmioRead(hmmio, reinterpret_cast<char*>(count), 2) != 2)
            return Refuse(WAVE_ERR_READ, "fmtcut", "its format chunk is cut off by the end of the file");
        extra = LE16(count);
        if (extra > ckFormat.cksize - kFormatExBytes)
            return Refuse(WAVE_ERR_FORMAT, "fmtcut", "its format chunk is shorter than its extra bytes say");
    }

    auto* format = static_cast<WAVEFORMATEX*>(GlobalAlloc(GMEM_FIXED, kFormatExBytes + extra));
    if (!format)
        return Refuse(WAVE_ERR_MEMORY, "memory", "there is not enough memory to read it");
    *ppwfx = format;
    format->wFormatTag = tag;
    format->nChannels = LE16(pcm + 2);
    format->nSamplesPerSec = LE32(pcm + 4);
    format->nAvgBytesPerSec = LE32(pcm + 8);
    format->nBlockAlign = LE16(pcm + 12);
    format->wBitsPerSample = LE16(pcm + 14);
    format->cbSize = extra;
    if (extra != 0 && mmioRead(hmmio, reinterpret_cast<char*>(format) + kFormatExBytes, extra) != extra)
        return Refuse(WAVE_ERR_FORMAT, "fmtcut", "its format chunk is cut off by the end of the file");

    if (MMRESULT error = mmioAscend(hmmio, &ckFormat, 0))
        return Refuse(static_cast<int>(error), "read", "it cannot be read");
    return 0;
}

// Reads count bytes with mmioRead, which takes a request this large from the file without the buffer.
int ReadPastWindow(HMMIO hmmio, BYTE* dest, UINT count)
{
    constexpr UINT kLargestRead = 1u << 30;  // mmioRead counts in 32 signed bits
    while (count > 0) {
        const UINT piece = std::min(count, kLargestRead);
        const LONG got = mmioRead(hmmio, reinterpret_cast<char*>(dest), static_cast<LONG>(piece));
        if (got < 0)
            return Refuse(static_cast<int>(MMIOERR_CANNOTREAD), "read", "it cannot be read");
        if (static_cast<UINT>(got) != piece)
            return Refuse(WAVE_ERR_CORRUPT, "datacut", kDataCut);
        dest += piece;
        count -= piece;
    }
    return 0;
}

}  // namespace

int WaveFileOpen(const char* pszFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF)
{
    ASSERT(phmmioIn && ppwfxInfo && pckInRIFF);
    fennic::wave::ClearFailure();
    *ppwfxInfo = nullptr;
    *phmmioIn = nullptr;
    MMIOINFO info{};
    HMMIO hmmio = mmioOpenA(pszFileName, &info, MMIO_ALLOCBUF | MMIO_READ);
    if (!hmmio)
        return OpenFailure(info.wErrorRet);
    if (int error = ReadFormat(hmmio, ppwfxInfo, pckInRIFF)) {
        GlobalFree(*ppwfxInfo);
        *ppwfxInfo = nullptr;
        mmioClose(hmmio, 0);
        return error;
    }
    *phmmioIn = hmmio;
    return 0;
}

int WaveFileSeekData(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF)
{
    ASSERT(phmmioIn && pckIn && pckInRIFF);
    fennic::wave::ClearFailure();
    HMMIO hmmio = *phmmioIn;
    // The file's length bounds the data chunk, so that a truncated file is refused before a caller
    // allocates or streams the size its header claims.
    const std::int64_t fileEnd = fennic::mmio::Seek(hmmio, 0, SEEK_END);
    const std::int64_t body = std::int64_t{pckInRIFF->dwDataOffset} + 4;
    if (fileEnd < 0 || body > fileEnd || fennic::mmio::Seek(hmmio, body, SEEK_SET) == -1)
        return Refuse(-1, "nodata", "it has no data chunk");
    pckIn->ckid = kData;
    if (MMRESULT error = mmioDescend(hmmio, pckIn, pckInRIFF, MMIO_FINDCHUNK))
        return NotFound(error, "nodata", "it has no data chunk");
    if (std::int64_t{pckIn->dwDataOffset} + pckIn->cksize > fileEnd)
        return Refuse(WAVE_ERR_CORRUPT, "datacut", kDataCut);
    return 0;
}

int WaveFileRead(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* cbActualRead)
{
    ASSERT(pckIn && cbActualRead);
    *cbActualRead = 0;
    fennic::wave::ClearFailure();
    MMIOINFO info;
    if (MMRESULT error = mmioGetInfo(hmmioIn, &info, 0))
        return Refuse(static_cast<int>(error), "read", "it cannot be read");

    // cksize counts the bytes not yet delivered, so it drops before the copy.
    const UINT wanted = std::min<UINT>(cbRead, pckIn->cksize);
    pckIn->cksize -= wanted;
    ASSERT(wanted == 0 || pbDest);

    int result = 0;
    UINT done = 0;
    while (done < wanted) {
        if (info.pchNext == info.pchEndRead) {
            // What the buffer could not hold is read past it, straight into the destination.
            if (wanted - done >= static_cast<UINT>(info.cchBuffer))
                break;
            if (MMRESULT error = mmioAdvance(hmmioIn, &info, MMIO_READ)) {
                result = Refuse(static_cast<int>(error), "read", "it cannot be read");
                break;
            }
            if (info.pchNext == info.pchEndRead) {
                result = Refuse(WAVE_ERR_CORRUPT, "datacut", kDataCut);
                break;
            }
        }
        const UINT step = std::min<UINT>(wanted - done, static_cast<UINT>(info.pchEndRead - info.pchNext));
        std::memcpy(pbDest + done, info.pchNext, step);
        info.pchNext += step;
        done += step;
    }

    // The window goes back on errors too, so the file stands after what was taken from it.
    const MMRESULT handedBack = mmioSetInfo(hmmioIn, &info, 0);
    if (result == 0 && handedBack != MMSYSERR_NOERROR)
        result = Refuse(static_cast<int>(handedBack), "read", "it cannot be read");
    if (result == 0 && done < wanted)
        result = ReadPastWindow(hmmioIn, pbDest + done, wanted - done);
    if (result == 0)
        *cbActualRead = wanted;
    return result;
}

int WaveFileClose(HMMIO* phmmio, WAVEFORMATEX** ppwfxSrc)
{
    if (ppwfxSrc && *ppwfxSrc) {
        GlobalFree(*ppwfxSrc);
        *ppwfxSrc = nullptr;
    }
    if (phmmio && *phmmio) {
        mmioClose(*phmmio, 0);
        *phmmio = nullptr;
    }
    return 0;
}

int WaveFileLoad(const char* pszFileName, UINT* cbSize, DWORD* pcSamples, WAVEFORMATEX** ppwfxInfo,
                 BYTE** ppbData)
{
    ASSERT(cbSize && ppwfxInfo && ppbData);
    static_cast<void>(pcSamples);  // the sample count is not stored in a plain PCM file
    *ppwfxInfo = nullptr;
    *ppbData = nullptr;
    *cbSize = 0;

    HMMIO hmmio = nullptr;
    MMCKINFO ckRiff{};
    MMCKINFO ckData{};
    int error = WaveFileOpen(pszFileName, &hmmio, ppwfxInfo, &ckRiff);
    if (error == 0)
        error = WaveFileSeekData(&hmmio, &ckData, &ckRiff);
    if (error == 0) {
        *ppbData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, ckData.cksize));
        if (!*ppbData)
            error = Refuse(WAVE_ERR_MEMORY, "memory", "there is not enough memory for its samples");
    }
    UINT got = 0;
    if (error == 0)
        error = WaveFileRead(hmmio, ckData.cksize, *ppbData, &ckData, &got);

    if (error == 0) {
        *cbSize = got;
    } else {
        GlobalFree(*ppbData);
        *ppbData = nullptr;
        GlobalFree(*ppwfxInfo);
        *ppwfxInfo = nullptr;
    }
    WaveFileClose(&hmmio, nullptr);
    return error;
}
