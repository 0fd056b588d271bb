// The read side of the WAVE module: open and parse the format, find the samples, read them in blocks.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/afx/afxDebug.h"
#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr DWORD kPcmFormatBytes = 16;
constexpr DWORD kFormatExBytes = sizeof(WAVEFORMATEX);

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
    if (MMRESULT error = mmioDescend(hmmio, pckRiff, nullptr, 0))
        return static_cast<int>(error);
    if (pckRiff->ckid != FOURCC_RIFF || pckRiff->fccType != kWave)
        return WAVE_ERR_FORMAT;

    MMCKINFO ckFormat{};
    ckFormat.ckid = kFmt;
    if (MMRESULT error = mmioDescend(hmmio, &ckFormat, pckRiff, MMIO_FINDCHUNK))
        return static_cast<int>(error);
    if (ckFormat.cksize < kPcmFormatBytes)
        return WAVE_ERR_FORMAT;

    BYTE pcm[kPcmFormatBytes];
    if (mmioRead(hmmio, reinterpret_cast<char*>(pcm), kPcmFormatBytes) != static_cast<LONG>(kPcmFormatBytes))
        return WAVE_ERR_READ;
    const WORD tag = LE16(pcm);
    WORD extra = 0;
    if (tag != WAVE_FORMAT_PCM && ckFormat.cksize >= kFormatExBytes) {
        BYTE count[2];
        if (mmioRead(hmmio, reinterpret_cast<char*>(count), 2) != 2)
            return WAVE_ERR_READ;
        extra = LE16(count);
        if (extra > ckFormat.cksize - kFormatExBytes)
            return WAVE_ERR_FORMAT;
    }

    auto* format = static_cast<WAVEFORMATEX*>(GlobalAlloc(GMEM_FIXED, kFormatExBytes + extra));
    if (!format)
        return WAVE_ERR_MEMORY;
    *ppwfx = format;
    format->wFormatTag = tag;
    format->nChannels = LE16(pcm + 2);
    format->nSamplesPerSec = LE32(pcm + 4);
    format->nAvgBytesPerSec = LE32(pcm + 8);
    format->nBlockAlign = LE16(pcm + 12);
    format->wBitsPerSample = LE16(pcm + 14);
    format->cbSize = extra;
    if (extra != 0 && mmioRead(hmmio, reinterpret_cast<char*>(format) + kFormatExBytes, extra) != extra)
        return WAVE_ERR_FORMAT;

    return static_cast<int>(mmioAscend(hmmio, &ckFormat, 0));
}

// Reads count bytes with mmioRead, which takes a request this large from the file without the buffer.
int ReadPastWindow(HMMIO hmmio, BYTE* dest, UINT count)
{
    constexpr UINT kLargestRead = 1u << 30;  // mmioRead counts in 32 signed bits
    while (count > 0) {
        const UINT piece = std::min(count, kLargestRead);
        const LONG got = mmioRead(hmmio, reinterpret_cast<char*>(dest), static_cast<LONG>(piece));
        if (got < 0)
            return static_cast<int>(MMIOERR_CANNOTREAD);
        if (static_cast<UINT>(got) != piece)
            return WAVE_ERR_CORRUPT;
        dest += piece;
        count -= piece;
    }
    return 0;
}

}  // namespace

int WaveFileOpen(const char* pszFileName, HMMIO* phmmioIn, WAVEFORMATEX** ppwfxInfo, MMCKINFO* pckInRIFF)
{
    ASSERT(phmmioIn && ppwfxInfo && pckInRIFF);
    *ppwfxInfo = nullptr;
    *phmmioIn = nullptr;
    HMMIO hmmio = mmioOpenA(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!hmmio)
        return WAVE_ERR_OPEN;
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
    HMMIO hmmio = *phmmioIn;
    // The file's length bounds the data chunk, so that a truncated file is refused before a caller
    // allocates or streams the size its header claims.
    const LONG fileEnd = mmioSeek(hmmio, 0, SEEK_END);
    const std::int64_t body = std::int64_t{pckInRIFF->dwDataOffset} + 4;
    if (fileEnd < 0 || body > fileEnd || mmioSeek(hmmio, static_cast<LONG>(body), SEEK_SET) == -1)
        return -1;
    pckIn->ckid = kData;
    if (MMRESULT error = mmioDescend(hmmio, pckIn, pckInRIFF, MMIO_FINDCHUNK))
        return static_cast<int>(error);
    if (std::int64_t{pckIn->dwDataOffset} + pckIn->cksize > fileEnd)
        return WAVE_ERR_CORRUPT;
    return 0;
}

int WaveFileRead(HMMIO hmmioIn, UINT cbRead, BYTE* pbDest, MMCKINFO* pckIn, UINT* cbActualRead)
{
    ASSERT(pckIn && cbActualRead);
    *cbActualRead = 0;
    MMIOINFO info;
    if (MMRESULT error = mmioGetInfo(hmmioIn, &info, 0))
        return static_cast<int>(error);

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
                result = static_cast<int>(error);
                break;
            }
            if (info.pchNext == info.pchEndRead) {
                result = WAVE_ERR_CORRUPT;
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
        result = static_cast<int>(handedBack);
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
            error = WAVE_ERR_MEMORY;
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
