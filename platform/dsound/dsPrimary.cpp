// The primary buffer: the output's format, master volume and pan, and the listener's settings.
#include "platform/dsound/dsPrimary.h"

#include <algorithm>
#include <cmath>

#include "platform/dsound/ds3DModel.h"
#include "platform/dsound/dsBuffer.h"
#include "platform/dsound/dsControls.h"
#include "platform/dsound/dsDevice.h"
#include "platform/dsound/dsListener.h"

namespace fennic::dsound {
namespace {

bool NonZero(float x, float y, float z) { return x != 0.0f || y != 0.0f || z != 0.0f; }

bool ValidListener(const DS3DLISTENER& l)
{
    return FiniteVector(l.vPosition.x, l.vPosition.y, l.vPosition.z) &&
           FiniteVector(l.vVelocity.x, l.vVelocity.y, l.vVelocity.z) &&
           FiniteVector(l.vOrientFront.x, l.vOrientFront.y, l.vOrientFront.z) &&
           FiniteVector(l.vOrientTop.x, l.vOrientTop.y, l.vOrientTop.z) &&
           NonZero(l.vOrientFront.x, l.vOrientFront.y, l.vOrientFront.z) &&
           NonZero(l.vOrientTop.x, l.vOrientTop.y, l.vOrientTop.z) &&
           l.flDistanceFactor >= DS3D_MINDISTANCEFACTOR && l.flDistanceFactor <= DS3D_MAXDISTANCEFACTOR &&
           l.flRolloffFactor >= DS3D_MINROLLOFFFACTOR && l.flRolloffFactor <= DS3D_MAXROLLOFFFACTOR &&
           l.flDopplerFactor >= DS3D_MINDOPPLERFACTOR && l.flDopplerFactor <= DS3D_MAXDOPPLERFACTOR;
}

}  // namespace

PrimaryBuffer::PrimaryBuffer(SoundDevice* device, DWORD flags)
    : m_device(device), m_mixer(Mixer::Shared()), m_flags(flags)
{
    m_device->AddRef();
    // The platform's primary buffer starts at 22050 Hz, 8 bits, stereo until SetFormat.
    m_format = PcmWaveFormat(2, 22050, 8);
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Reset();
    RunListenerHooks();
}

PrimaryBuffer::~PrimaryBuffer()
{
    {
        std::lock_guard<std::mutex> guard(m_mixer.Lock());
        m_mixer.SetMasterGains(1.0f, 1.0f);
    }
    if (m_device) {
        m_device->PrimaryGone(this);
        m_device->Release();
    }
}

void* PrimaryBuffer::Find(REFIID riid)
{
    if (riid == IID_IUnknown || riid == IID_IDirectSoundBuffer)
        return static_cast<IDirectSoundBuffer*>(this);
    if (riid == IID_IDirectSound3DListener && (m_flags & DSBCAPS_CTRL3D))
        return static_cast<IDirectSound3DListener*>(this);
    return nullptr;
}

DWORD PrimaryBuffer::Size() const
{
    // A tenth of a second of the output, as a ring the cursors go round.
    return std::max<DWORD>(m_mixer.Rate() / 10, 1) * 4;
}

HRESULT PrimaryBuffer::GetCaps(LPDSBCAPS caps)
{
    if (!caps || caps->dwSize != sizeof(DSBCAPS))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    caps->dwFlags = (m_flags & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = Size();
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor)
{
    if (!playCursor && !writeCursor)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    DWORD size = Size();
    DWORD play = static_cast<DWORD>((m_mixer.FramesMixed() * 4) % size);
    if (playCursor)
        *playCursor = play;
    if (writeCursor)
        *writeCursor = (play + m_mixer.RampFrames() * 4) % size;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    return CopyFormat(m_format, format, sizeAllocated, sizeWritten);
}

HRESULT PrimaryBuffer::GetVolume(LPLONG volume)
{
    return ReadControl(volume, m_flags, DSBCAPS_CTRLVOLUME, m_mixer.Lock(), m_volume);
}

HRESULT PrimaryBuffer::GetPan(LPLONG pan)
{
    return ReadControl(pan, m_flags, DSBCAPS_CTRLPAN, m_mixer.Lock(), m_pan);
}

HRESULT PrimaryBuffer::GetFrequency(LPDWORD) { return DSERR_CONTROLUNAVAIL; }

HRESULT PrimaryBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    *status = m_playing ? DSBSTATUS_PLAYING | DSBSTATUS_LOOPING : 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) { return DSERR_ALREADYINITIALIZED; }

HRESULT PrimaryBuffer::Lock(DWORD, DWORD, LPVOID*, LPDWORD, LPVOID*, LPDWORD, DWORD)
{
    // Writing the output directly is not offered: the mixer owns it.
    return m_device && m_device->Level() >= DSSCL_WRITEPRIMARY ? DSERR_UNSUPPORTED : DSERR_PRIOLEVELNEEDED;
}

HRESULT PrimaryBuffer::Unlock(LPVOID, DWORD, LPVOID, DWORD) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::Play(DWORD reserved, DWORD priority, DWORD flags)
{
    if (reserved != 0 || priority != 0 || flags != DSBPLAY_LOOPING)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_playing = true;
    return DS_OK;
}

HRESULT PrimaryBuffer::SetCurrentPosition(DWORD) { return DSERR_INVALIDCALL; }

HRESULT PrimaryBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!m_device || m_device->Level() < DSSCL_PRIORITY)
        return DSERR_PRIOLEVELNEEDED;
    WAVEFORMATEX plain;
    HRESULT result = CheckPcmFormat(format, &plain);
    if (FAILED(result))
        return result;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    // The mixer goes on at the device's own rate; the format is what the buffers are mixed for.
    m_format = PcmWaveFormat(plain.nChannels, plain.nSamplesPerSec, plain.wBitsPerSample);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetVolume(LONG volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_volume = volume;
    float left, right;
    PanGains(m_pan, &left, &right);
    m_mixer.SetMasterGains(GainFromMillibels(m_volume) * left, GainFromMillibels(m_volume) * right);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_pan = pan;
    float left, right;
    PanGains(m_pan, &left, &right);
    m_mixer.SetMasterGains(GainFromMillibels(m_volume) * left, GainFromMillibels(m_volume) * right);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetFrequency(DWORD) { return DSERR_CONTROLUNAVAIL; }

HRESULT PrimaryBuffer::Stop()
{
    // The output keeps running while buffers play; the primary only stops being reported as playing.
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_playing = false;
    return DS_OK;
}

HRESULT PrimaryBuffer::Restore() { return m_mixer.ReviveDevice() ? DS_OK : DSERR_BUFFERLOST; }

HRESULT PrimaryBuffer::GetAllParameters(LPDS3DLISTENER listener)
{
    if (!listener || listener->dwSize != sizeof(DS3DLISTENER))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    *listener = SharedListener().current;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetDistanceFactor(D3DVALUE* factor)
{
    return ReadLocked(factor, m_mixer.Lock(), SharedListener().current.flDistanceFactor);
}

HRESULT PrimaryBuffer::GetDopplerFactor(D3DVALUE* factor)
{
    return ReadLocked(factor, m_mixer.Lock(), SharedListener().current.flDopplerFactor);
}

HRESULT PrimaryBuffer::GetOrientation(LPD3DVECTOR front, LPD3DVECTOR top)
{
    if (!front || !top)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    *front = SharedListener().current.vOrientFront;
    *top = SharedListener().current.vOrientTop;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetPosition(LPD3DVECTOR position)
{
    return ReadLocked(position, m_mixer.Lock(), SharedListener().current.vPosition);
}

HRESULT PrimaryBuffer::GetRolloffFactor(D3DVALUE* factor)
{
    return ReadLocked(factor, m_mixer.Lock(), SharedListener().current.flRolloffFactor);
}

HRESULT PrimaryBuffer::GetVelocity(LPD3DVECTOR velocity)
{
    return ReadLocked(velocity, m_mixer.Lock(), SharedListener().current.vVelocity);
}

HRESULT PrimaryBuffer::SetAllParameters(LPCDS3DLISTENER listener, DWORD apply)
{
    if (!listener || listener->dwSize != sizeof(DS3DLISTENER) || !ValidApply(apply) || !ValidListener(*listener))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l = *listener; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetDistanceFactor(D3DVALUE factor, DWORD apply)
{
    if (!ValidApply(apply) || !(factor >= DS3D_MINDISTANCEFACTOR && factor <= DS3D_MAXDISTANCEFACTOR))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l.flDistanceFactor = factor; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetDopplerFactor(D3DVALUE factor, DWORD apply)
{
    if (!ValidApply(apply) || !(factor >= DS3D_MINDOPPLERFACTOR && factor <= DS3D_MAXDOPPLERFACTOR))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l.flDopplerFactor = factor; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetOrientation(D3DVALUE frontX, D3DVALUE frontY, D3DVALUE frontZ, D3DVALUE topX,
                                      D3DVALUE topY, D3DVALUE topZ, DWORD apply)
{
    if (!ValidApply(apply) || !FiniteVector(frontX, frontY, frontZ) || !FiniteVector(topX, topY, topZ) ||
        !NonZero(frontX, frontY, frontZ) || !NonZero(topX, topY, topZ))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) {
        l.vOrientFront = {frontX, frontY, frontZ};
        l.vOrientTop = {topX, topY, topZ};
    });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (!ValidApply(apply) || !FiniteVector(x, y, z))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l.vPosition = {x, y, z}; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetRolloffFactor(D3DVALUE factor, DWORD apply)
{
    if (!ValidApply(apply) || !(factor >= DS3D_MINROLLOFFFACTOR && factor <= DS3D_MAXROLLOFFFACTOR))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l.flRolloffFactor = factor; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    if (!ValidApply(apply) || !FiniteVector(x, y, z))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Apply(apply, [&](DS3DLISTENER& l) { l.vVelocity = {x, y, z}; });
    if (apply == DS3D_IMMEDIATE)
        RunListenerHooks();
    return DS_OK;
}

HRESULT PrimaryBuffer::CommitDeferredSettings()
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    SharedListener().Commit();
    RunListenerHooks(true);
    return DS_OK;
}

}  // namespace fennic::dsound
