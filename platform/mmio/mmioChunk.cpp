// RIFF chunk navigation of the mmio stand-in: descend (with the find flags), ascend and create.
#include <algorithm>
#include <cstdint>

#include "platform/mmio/mmioFile.h"

using fennic::mmio::Check;

namespace {

constexpr std::int64_t kMaxOffset = 0xFFFFFFFFll;

DWORD ReadLE32(const unsigned char* bytes)
{
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
           (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
}

void PutLE32(unsigned char* bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

bool HasFormType(FOURCC id) { return id == FOURCC_RIFF || id == FOURCC_LIST; }

}  // namespace

MMRESULT mmioDescend(HMMIO hmmio, LPMMCKINFO pck, LPCMMCKINFO pckParent, UINT fuDescend)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!pck)
        return MMSYSERR_INVALPARAM;
    const UINT find = fuDescend & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    if (find != 0 && find != MMIO_FINDCHUNK && find != MMIO_FINDRIFF && find != MMIO_FINDLIST)
        return MMSYSERR_INVALFLAG;
    if (!file->canRead)
        return MMIOERR_CANNOTREAD;
    const FOURCC wantId = pck->ckid;
    const FOURCC wantType = pck->fccType;

    // Headers are read only inside the file and the parent; every step moves on by at least 8 bytes.
    std::int64_t limit = file->End();
    if (pckParent)
        limit = std::min<std::int64_t>(limit, std::int64_t{pckParent->dwDataOffset} + pckParent->cksize);

    for (;;) {
        const std::int64_t at = file->Position();
        if (at + 8 > limit || at + 8 > kMaxOffset)
            return MMIOERR_CHUNKNOTFOUND;
        unsigned char header[8];
        const std::int64_t got = file->Read(reinterpret_cast<char*>(header), 8);
        if (got < 0)
            return MMIOERR_CANNOTREAD;
        if (got < 8)
            return MMIOERR_CHUNKNOTFOUND;
        const FOURCC id = ReadLE32(header);
        const DWORD size = ReadLE32(header + 4);
        const std::int64_t data = at + 8;
        FOURCC type = 0;
        if (HasFormType(id) && size >= 4 && data + 4 <= limit) {
            unsigned char form[4];
            if (file->Read(reinterpret_cast<char*>(form), 4) != 4)
                return MMIOERR_CHUNKNOTFOUND;
            type = ReadLE32(form);
        }
        bool match = true;
        if (find == MMIO_FINDCHUNK)
            match = id == wantId;
        else if (find == MMIO_FINDRIFF)
            match = id == FOURCC_RIFF && type == wantType;
        else if (find == MMIO_FINDLIST)
            match = id == FOURCC_LIST && type == wantType;
        if (match) {
            pck->ckid = id;
            pck->cksize = size;
            pck->fccType = type;
            pck->dwDataOffset = static_cast<DWORD>(data);
            pck->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        const std::int64_t next = data + size + (size & 1);
        if (next > limit)
            return MMIOERR_CHUNKNOTFOUND;
        if (MMRESULT error = file->Seek(next))
            return error;
    }
}

MMRESULT mmioAscend(HMMIO hmmio, LPMMCKINFO pck, UINT)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!pck)
        return MMSYSERR_INVALPARAM;
    const std::int64_t data = pck->dwDataOffset;
    if (pck->dwFlags & MMIO_DIRTY) {
        // A chunk we made: its size is what was written since its header.
        const std::int64_t end = file->Position();
        if (!file->canWrite || data < 8 || end < data || end - data > kMaxOffset)
            return MMIOERR_CANNOTWRITE;
        const DWORD size = static_cast<DWORD>(end - data);
        if (size != pck->cksize) {
            unsigned char field[4];
            PutLE32(field, size);
            if (file->Seek(data - 4) != MMSYSERR_NOERROR ||
                file->Write(reinterpret_cast<const char*>(field), 4) != 4)
                return MMIOERR_CANNOTWRITE;
            pck->cksize = size;
            if (file->Seek(end) != MMSYSERR_NOERROR)
                return MMIOERR_CANNOTWRITE;
        }
        if (size & 1) {
            const char pad = 0;
            if (file->Write(&pad, 1) != 1)
                return MMIOERR_CANNOTWRITE;
        }
        pck->dwFlags &= ~MMIO_DIRTY;
        return MMSYSERR_NOERROR;
    }
    const std::int64_t next = data + pck->cksize + (pck->cksize & 1);
    return file->Seek(next) == MMSYSERR_NOERROR ? MMSYSERR_NOERROR : MMIOERR_CANNOTSEEK;
}

MMRESULT mmioCreateChunk(HMMIO hmmio, LPMMCKINFO pck, UINT fuCreate)
{
    HMMIO__* file = Check(hmmio);
    if (!file)
        return MMSYSERR_INVALHANDLE;
    if (!pck)
        return MMSYSERR_INVALPARAM;
    if (fuCreate & ~(MMIO_CREATERIFF | MMIO_CREATELIST) ||
        fuCreate == (MMIO_CREATERIFF | MMIO_CREATELIST))
        return MMSYSERR_INVALFLAG;
    if (!file->canWrite)
        return MMIOERR_CANNOTWRITE;
    if (fuCreate == MMIO_CREATERIFF)
        pck->ckid = FOURCC_RIFF;
    else if (fuCreate == MMIO_CREATELIST)
        pck->ckid = FOURCC_LIST;
    const std::int64_t at = file->Position();
    if (at + 12 > kMaxOffset)
        return MMIOERR_CANNOTEXPAND;
    unsigned char header[12];
    PutLE32(header, pck->ckid);
    PutLE32(header + 4, pck->cksize);
    PutLE32(header + 8, pck->fccType);
    const std::int64_t length = fuCreate != 0 ? 12 : 8;
    if (file->Write(reinterpret_cast<const char*>(header), length) != length)
        return MMIOERR_CANNOTWRITE;
    pck->dwDataOffset = static_cast<DWORD>(at + 8);
    pck->dwFlags = MMIO_DIRTY;
    return MMSYSERR_NOERROR;
}
