// DirectSoundCreate and the DirectSound object; the interface identifiers of the sound API.
#include "platform/dsound/dsDevice.h"

#include <cstring>
#include <new>

#include "platform/dsound/dsBuffer.h"
#include "platform/dsound/dsMixer.h"
#include "platform/dsound/dsPrimary.h"
#include "platform/win32/lastError.h"

const IID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE,
                                        {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

namespace fennic::dsound {
namespace {

win32::LastError g_lastError;

constexpr DWORD kPrimaryRefused = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY |
                                  DSBCAPS_LOCHARDWARE | DSBCAPS_MUTE3DATMAXDISTANCE;

}  // namespace

std::string LastDeviceError() { return g_lastError.Reason(); }

SoundDevice::SoundDevice() = default;

SoundDevice::~SoundDevice() { Mixer::Shared().CloseDevice(); }

void* SoundDevice::Find(REFIID riid)
{
    return riid == IID_IUnknown || riid == IID_IDirectSound ? static_cast<IDirectSound*>(this) : nullptr;
}

HRESULT SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer)
{
    if (!buffer)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    if (!desc || desc->dwSize != kDsBufferDescSize)
        return DSERR_INVALIDPARAM;
    if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc->dwBufferBytes != 0 || desc->lpwfxFormat || (desc->dwFlags & kPrimaryRefused))
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_primary) {
            m_primary->AddRef();
        } else {
            try {
                m_primary = new PrimaryBuffer(this, desc->dwFlags);
            } catch (const std::bad_alloc&) {
                return DSERR_OUTOFMEMORY;
            }
        }
        *buffer = m_primary;
        return DS_OK;
    }
    Mixer::Shared().ReviveDevice();  // a removed device may be back; buffers are made either way
    SecondaryBuffer* secondary = nullptr;
    HRESULT result = SecondaryBuffer::Create(*desc, &secondary);
    if (SUCCEEDED(result))
        *buffer = secondary;
    return result;
}

void SoundDevice::PrimaryGone(PrimaryBuffer* primary)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_primary == primary)
        m_primary = nullptr;
}

HRESULT SoundDevice::GetCaps(LPDSCAPS caps)
{
    if (!caps || caps->dwSize != sizeof(DSCAPS))
        return DSERR_INVALIDPARAM;
    std::memset(caps, 0, sizeof(DSCAPS));
    caps->dwSize = sizeof(DSCAPS);
    caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                    DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT |
                    DSCAPS_SECONDARY16BIT;
    caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
    caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
    caps->dwPrimaryBuffers = 1;
    return DS_OK;  // no hardware mixing: every hardware count stays 0
}

HRESULT SoundDevice::DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate)
{
    if (!original || !duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    auto* source = dynamic_cast<SecondaryBuffer*>(original);
    if (!source)
        return DSERR_INVALIDCALL;  // the primary buffer cannot be duplicated
    SecondaryBuffer* copy = nullptr;
    HRESULT result = source->Duplicate(&copy);
    if (SUCCEEDED(result))
        *duplicate = copy;
    return result;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND window, DWORD level)
{
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    m_level.store(level);
    return DS_OK;
}

HRESULT SoundDevice::Compact() { return m_level.load() >= DSSCL_PRIORITY ? DS_OK : DSERR_PRIOLEVELNEEDED; }

HRESULT SoundDevice::GetSpeakerConfig(LPDWORD config)
{
    if (!config)
        return DSERR_INVALIDPARAM;
    *config = m_speakers.load();
    return DS_OK;
}

HRESULT SoundDevice::SetSpeakerConfig(DWORD config)
{
    m_speakers.store(config);
    return DS_OK;
}

HRESULT SoundDevice::Initialize(const GUID*) { return DSERR_ALREADYINITIALIZED; }

}  // namespace fennic::dsound

HRESULT DirectSoundCreate(const GUID* device, LPDIRECTSOUND* sound, LPUNKNOWN outer)
{
    if (!sound)
        return DSERR_INVALIDPARAM;
    *sound = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    static const GUID kNone{};
    if (device && *device != kNone)
        return DSERR_NODRIVER;
    std::string error;
    if (!fennic::dsound::Mixer::Shared().OpenDevice(&error)) {
        fennic::dsound::g_lastError.Fail(error, "no sound device can be opened");
        return DSERR_NODRIVER;
    }
    fennic::dsound::g_lastError.Clear();
    try {
        *sound = new fennic::dsound::SoundDevice;
    } catch (const std::bad_alloc&) {
        fennic::dsound::Mixer::Shared().CloseDevice();
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}
