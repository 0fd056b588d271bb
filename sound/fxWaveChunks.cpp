// The chunk copier of the WAVE module: carries "DISP" and "plst" chunks from one file to another.
#include <cstdint>

#include "platform/win32/globalMemory.h"
#include "sound/fxWave.h"

namespace {

constexpr FOURCC kDisp = mmioFOURCC('D', 'I', 'S', 'P');
constexpr FOURCC kPlaylist = mmioFOURCC('p', 'l', 's', 't');

}  // namespace

int WaveFileCopyExtraChunks(HMMIO* phmmioIn, MMCKINFO* pckIn, MMCKINFO* pckInRIFF, HMMIO* phmmioOut)
{
    HMMIO in = *phmmioIn;
    const std::int64_t body = std::int64_t{pckInRIFF->dwDataOffset} + 4;
    if (fennic::mmio::Seek(in, body, SEEK_SET) == -1)
        return WAVE_ERR_READ;
    const std::int64_t riffEnd = std::int64_t{pckInRIFF->dwDataOffset} + pckInRIFF->cksize;
    while (mmioDescend(in, pckIn, pckInRIFF, 0) == MMSYSERR_NOERROR) {
        if (std::int64_t{pckIn->dwDataOffset} + pckIn->cksize > riffEnd)
            break;
        if (pckIn->ckid == kDisp || pckIn->ckid == kPlaylist)
            WaveFileCopyChunk(in, *phmmioOut, pckIn);
        mmioAscend(in, pckIn, 0);
    }
    fennic::mmio::Seek(in, body, SEEK_SET);
    return 0;
}

BOOL WaveFileCopyChunk(HMMIO hmmioIn, HMMIO hmmioOut, const MMCKINFO* pckIn)
{
    if (!pckIn)
        return FALSE;
    // The chunk must lie inside the input before a block of its size is allocated.
    const std::int64_t at = fennic::mmio::Seek(hmmioIn, 0, SEEK_CUR);
    const std::int64_t end = fennic::mmio::Seek(hmmioIn, 0, SEEK_END);
    if (at < 0 || end < 0 || fennic::mmio::Seek(hmmioIn, at, SEEK_SET) != at)
        return FALSE;
    if (at + pckIn->cksize > end)
        return FALSE;
    const LONG size = static_cast<LONG>(pckIn->cksize);

    HGLOBAL block = GlobalAlloc(GHND, pckIn->cksize);
    if (!block)
        return FALSE;
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (!bytes) {
        GlobalFree(block);
        return FALSE;
    }
    MMCKINFO ckOut{};
    ckOut.ckid = pckIn->ckid;
    ckOut.cksize = pckIn->cksize;
    const BOOL copied = mmioCreateChunk(hmmioOut, &ckOut, 0) == MMSYSERR_NOERROR &&
                        mmioRead(hmmioIn, bytes, size) == size && mmioWrite(hmmioOut, bytes, size) == size &&
                        mmioAscend(hmmioOut, &ckOut, 0) == MMSYSERR_NOERROR;
    GlobalUnlock(block);
    GlobalFree(block);
    return copied;
}
