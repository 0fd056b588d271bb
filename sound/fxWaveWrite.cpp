// The write side of the WAVE module: create, stream the samples through the buffer window, finish, save.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/afx/afxDebug.h"
#include "platform/afx/afxFileReplace.h"
#include "sound/fxWave.h"
#include "sound/fxWaveReason.h"

namespace {

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kFact = mmioFOURCC('f', 'a', 'c', 't');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');
constexpr DWORD kUnfinishedCount = 0xFFFFFFFFu;

// A failed save with what the system said (errno, taken before any clean-up changes it).
int SaveFailure(int error, int why)
{
    const char* text = "it cannot be written";
    switch (why) {
    case ENOSPC:
        text = "the disk is full";
        break;
    case EDQUOT:
        text = "the disk quota is used up";
        break;
    case EACCES:
    case EPERM:
        text = "there is no permission to write there";
        break;
    case ENOENT:
    case ENOTDIR:
        text = "its folder does not exist";
        break;
    case EROFS:
        text = "the file system is read-only";
        break;
    case EISDIR:
        text = "it is a folder";
        break;
    case EFBIG:
        text = "it would pass the size limit on the files this run may write";
        break;
    case EIO:
        text = "the disk reported an input/output error";
        break;
    default:
        if (why != 0) {
            fennic::wave::SetFailure("write", std::string("it cannot be written (") + std::strerror(why) + ")");
            return error;
        }
    }
    fennic::wave::SetFailure("write", text);
    return error;
}

void PutLE16(BYTE* bytes, WORD value)
{
    bytes[0] = static_cast<BYTE>(value);
    bytes[1] = static_cast<BYTE>(value >> 8);
}

void PutLE32(BYTE* bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

std::uint64_t FormatBytes(const WAVEFORMATEX* format)
{
    return format->wFormatTag == WAVE_FORMAT_PCM ? 16u : sizeof(WAVEFORMATEX) + std::uint64_t{format->cbSize};
}

int WriteFormat(HMMIO hmmio, const WAVEFORMATEX* format)
{
    BYTE head[sizeof(WAVEFORMATEX)];
    PutLE16(head, format->wFormatTag);
    PutLE16(head + 2, format->nChannels);
    PutLE32(head + 4, format->nSamplesPerSec);
    PutLE32(head + 8, format->nAvgBytesPerSec);
    PutLE16(head + 12, format->nBlockAlign);
    PutLE16(head + 14, format->wBitsPerSample);
    PutLE16(head + 16, format->cbSize);
    const LONG headBytes = format->wFormatTag == WAVE_FORMAT_PCM ? 16 : static_cast<LONG>(sizeof head);
    if (mmioWrite(hmmio, reinterpret_cast<const char*>(head), headBytes) != headBytes)
        return WAVE_ERR_WRITE;
    if (format->wFormatTag != WAVE_FORMAT_PCM && format->cbSize != 0) {
        const char* extra = reinterpret_cast<const char*>(format) + sizeof(WAVEFORMATEX);
        if (mmioWrite(hmmio, extra, format->cbSize) != format->cbSize)
            return WAVE_ERR_WRITE;
    }
    return 0;
}

}  // namespace

int WaveFileCreate(const char* pszFileName, HMMIO* phmmioOut, const WAVEFORMATEX* pwfxDest, MMCKINFO* pckOut,
                   MMCKINFO* pckOutRIFF)
{
    ASSERT(phmmioOut && pwfxDest && pckOut && pckOutRIFF);
    *phmmioOut = mmioOpenA(pszFileName, nullptr, MMIO_ALLOCBUF | MMIO_CREATE | MMIO_READWRITE);
    if (!*phmmioOut)
        return WAVE_ERR_WRITE;
    HMMIO hmmio = *phmmioOut;

    pckOutRIFF->fccType = kWave;
    pckOutRIFF->cksize = 0;
    if (MMRESULT error = mmioCreateChunk(hmmio, pckOutRIFF, MMIO_CREATERIFF))
        return static_cast<int>(error);

    pckOut->ckid = kFmt;
    pckOut->cksize = 16;
    if (MMRESULT error = mmioCreateChunk(hmmio, pckOut, 0))
        return static_cast<int>(error);
    if (int error = WriteFormat(hmmio, pwfxDest))
        return error;
    if (MMRESULT error = mmioAscend(hmmio, pckOut, 0))
        return static_cast<int>(error);

    pckOut->ckid = kFact;
    pckOut->cksize = 0;
    if (MMRESULT error = mmioCreateChunk(hmmio, pckOut, 0))
        return static_cast<int>(error);
    BYTE placeholder[4];
    PutLE32(placeholder, kUnfinishedCount);
    if (mmioWrite(hmmio, reinterpret_cast<const char*>(placeholder), 4) != 4)
        return WAVE_ERR_WRITE;
    if (mmioAscend(hmmio, pckOut, 0) != MMSYSERR_NOERROR)
        return WAVE_ERR_WRITE;
    return 0;
}

int WaveFileBeginData(HMMIO* phmmioOut, MMCKINFO* pckOut, MMIOINFO* pmmioinfoOut)
{
    ASSERT(phmmioOut && pckOut && pmmioinfoOut);
    pckOut->ckid = kData;
    pckOut->cksize = 0;
    if (MMRESULT error = mmioCreateChunk(*phmmioOut, pckOut, 0))
        return static_cast<int>(error);
    return static_cast<int>(mmioGetInfo(*phmmioOut, pmmioinfoOut, 0));
}

int WaveFileWrite(HMMIO hmmioOut, UINT cbWrite, const BYTE* pbSrc, MMCKINFO* pckOut, UINT* cbActualWrite,
                  MMIOINFO* pmmioinfoOut)
{
    ASSERT(cbActualWrite && pmmioinfoOut);
    ASSERT(cbWrite == 0 || pbSrc);
    static_cast<void>(pckOut);
    *cbActualWrite = 0;
    MMIOINFO& info = *pmmioinfoOut;
    while (*cbActualWrite < cbWrite) {
        if (info.pchNext >= info.pchEndWrite) {
            info.dwFlags |= MMIO_DIRTY;
            if (MMRESULT error = mmioAdvance(hmmioOut, &info, MMIO_WRITE))
                return static_cast<int>(error);
            if (info.pchNext >= info.pchEndWrite)
                return WAVE_ERR_WRITE;  // no room even after the flush
        }
        const UINT step =
            std::min<UINT>(cbWrite - *cbActualWrite, static_cast<UINT>(info.pchEndWrite - info.pchNext));
        std::memcpy(info.pchNext, pbSrc + *cbActualWrite, step);
        info.pchNext += step;
        *cbActualWrite += step;
    }
    return 0;
}

int WaveFileFinish(HMMIO* phmmioOut, MMCKINFO* pckOut, MMCKINFO* pckOutRIFF, MMIOINFO* pmmioinfoOut,
                   DWORD cSamples)
{
    if (!phmmioOut || !*phmmioOut)
        return 0;
    ASSERT(pckOut && pckOutRIFF && pmmioinfoOut);
    HMMIO hmmio = *phmmioOut;

    pmmioinfoOut->dwFlags |= MMIO_DIRTY;
    int result = static_cast<int>(mmioSetInfo(hmmio, pmmioinfoOut, 0));
    if (result == 0)
        result = static_cast<int>(mmioAscend(hmmio, pckOut, 0));
    if (result == 0)
        result = static_cast<int>(mmioAscend(hmmio, pckOutRIFF, 0));
    if (result == 0) {
        mmioSeek(hmmio, 0, SEEK_SET);
        result = static_cast<int>(mmioDescend(hmmio, pckOutRIFF, nullptr, 0));
    }
    if (result == 0) {
        pckOut->ckid = kFact;
        if (mmioDescend(hmmio, pckOut, pckOutRIFF, MMIO_FINDCHUNK) == MMSYSERR_NOERROR) {
            BYTE count[4];
            PutLE32(count, cSamples);
            mmioWrite(hmmio, reinterpret_cast<const char*>(count), 4);
            mmioAscend(hmmio, pckOut, 0);
        }
        result = static_cast<int>(mmioAscend(hmmio, pckOutRIFF, 0));
    }
    // The last buffered bytes reach the file only at the close, so its failure is a failed write.
    const MMRESULT closed = mmioClose(hmmio, 0);
    *phmmioOut = nullptr;
    if (result == 0 && closed != MMSYSERR_NOERROR)
        result = static_cast<int>(closed);
    return result;
}

int WaveFileSave(const char* pszFileName, UINT cbSize, DWORD cSamples, const WAVEFORMATEX* pwfxDest,
                 const BYTE* pbData)
{
    ASSERT(pwfxDest);
    ASSERT(cbSize == 0 || pbData);
    fennic::wave::ClearFailure();
    if (!pszFileName || !*pszFileName)
        return SaveFailure(WAVE_ERR_WRITE, ENOENT);
    // Refuse what a RIFF size field cannot hold before writing anything.
    const std::uint64_t formatBytes = FormatBytes(pwfxDest);
    const std::uint64_t riffBody =
        4 + (8 + formatBytes + (formatBytes & 1)) + (8 + 4) + (8 + std::uint64_t{cbSize} + (cbSize & 1));
    if (riffBody > 0xFFFFFFFFu - 8) {
        fennic::wave::SetFailure("toolarge", "it would be larger than a WAVE file can hold (4 GiB)");
        return WAVE_ERR_WRITE;
    }

    CFileReplacement replacement;
    if (!replacement.Begin(pszFileName))
        return SaveFailure(WAVE_ERR_WRITE, replacement.GetErrorNumber());
    HMMIO hmmio = nullptr;
    MMCKINFO ckRiff{};
    MMCKINFO ck{};
    MMIOINFO info{};
    errno = 0;
    int error = WaveFileCreate(replacement.GetTemporaryName(), &hmmio, pwfxDest, &ck, &ckRiff);
    if (error == 0)
        error = WaveFileBeginData(&hmmio, &ck, &info);
    if (error == 0) {
        UINT written = 0;
        error = WaveFileWrite(hmmio, cbSize, pbData, &ck, &written, &info);
    }
    if (error == 0)
        error = WaveFileFinish(&hmmio, &ck, &ckRiff, &info, cSamples);
    if (error != 0) {
        SaveFailure(error, errno);
        if (hmmio)
            mmioClose(hmmio, 0);
        return error;  // the replacement removes what was written
    }
    if (!replacement.Commit())
        return SaveFailure(WAVE_ERR_WRITE, replacement.GetErrorNumber());
    return 0;
}
