// What the buffers' read calls share: the argument and control checks, and the copy under the mixer's lock.
#pragma once

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/dsound/dsound.h"

namespace fennic::dsound {

// The held value, copied under the lock; DSERR_INVALIDPARAM when there is nowhere to put it.
template <typename T>
HRESULT ReadLocked(T* out, std::mutex& lock, const T& held)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(lock);
    *out = held;
    return DS_OK;
}

// A control's value: DSERR_CONTROLUNAVAIL too when the buffer was made without that control.
template <typename T>
HRESULT ReadControl(T* out, DWORD flags, DWORD control, std::mutex& lock, const T& held)
{
    if (!out)
        return DSERR_INVALIDPARAM;
    if (!(flags & control))
        return DSERR_CONTROLUNAVAIL;
    return ReadLocked(out, lock, held);
}

// GetFormat: as much of the record as fits, or only its size when no record is given. The caller
// holds whatever lock guards held.
inline HRESULT CopyFormat(const WAVEFORMATEX& held, LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    if (!format) {
        if (!sizeWritten)
            return DSERR_INVALIDPARAM;
        *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    const DWORD size = std::min<DWORD>(sizeAllocated, sizeof(WAVEFORMATEX));
    std::memcpy(format, &held, size);
    if (sizeWritten)
        *sizeWritten = size;
    return DS_OK;
}

}  // namespace fennic::dsound
