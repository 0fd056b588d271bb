// The 3D buffer's calls: range checks, the deferred rule shared with the listener, and placing the voice.
#include "platform/dsound/ds3DBuffer.h"

#include "platform/dsound/ds3DModel.h"
#include "platform/dsound/dsControls.h"

namespace fennic::dsound {
namespace {

bool ValidDistance(float distance) { return std::isfinite(distance) && distance > 0.0f; }

bool ValidConeAngles(DWORD inside, DWORD outside)
{
    return inside <= DS3D_MAXCONEANGLE && outside <= DS3D_MAXCONEANGLE && inside <= outside;
}

bool ValidVolume(LONG volume) { return volume >= DSBVOLUME_MIN && volume <= DSBVOLUME_MAX; }

bool ValidMode(DWORD mode) { return mode <= DS3DMODE_DISABLE; }

bool Finite(const D3DVECTOR& v) { return FiniteVector(v.x, v.y, v.z); }

bool ValidSettings(const DS3DBUFFER& b)
{
    return Finite(b.vPosition) && Finite(b.vVelocity) && Finite(b.vConeOrientation) &&
           ValidConeAngles(b.dwInsideConeAngle, b.dwOutsideConeAngle) && ValidVolume(b.lConeOutsideVolume) &&
           ValidDistance(b.flMinDistance) && ValidDistance(b.flMaxDistance) && ValidMode(b.dwMode);
}

}  // namespace

Sound3DBuffer::Sound3DBuffer(IUnknown& owner, Mixer& mixer, Voice& voice, bool muteAtMax)
    : m_owner(owner), m_mixer(mixer), m_voice(voice), m_muteAtMax(muteAtMax), m_settings(DefaultBuffer3D())
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    AddListenerHook(ListenerChanged, this);
    PlaceVoice();
}

Sound3DBuffer::~Sound3DBuffer()
{
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    RemoveListenerHook(ListenerChanged, this);
}

void Sound3DBuffer::ListenerChanged(void* context, bool commit)
{
    auto* self = static_cast<Sound3DBuffer*>(context);
    if (commit)
        self->m_settings.Commit();
    self->PlaceVoice();
}

void Sound3DBuffer::PlaceVoice()
{
    const Placement placement = Place(m_settings.current, SharedListener().current, m_muteAtMax);
    m_voice.Place(placement.gain[0], placement.gain[1], placement.pitch, placement.placed, m_mixer.RampFrames());
}

template <typename Change>
HRESULT Sound3DBuffer::Set(bool valid, DWORD apply, Change change)
{
    if (!valid || !ValidApply(apply))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    m_settings.Apply(apply, change);
    if (apply == DS3D_IMMEDIATE)
        PlaceVoice();
    return DS_OK;
}

HRESULT Sound3DBuffer::GetAllParameters(LPDS3DBUFFER buffer)
{
    if (!buffer || buffer->dwSize != sizeof(DS3DBUFFER))
        return DSERR_INVALIDPARAM;
    return ReadLocked(buffer, m_mixer.Lock(), m_settings.current);
}

HRESULT Sound3DBuffer::GetConeAngles(LPDWORD inside, LPDWORD outside)
{
    if (!inside && !outside)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_mixer.Lock());
    if (inside)
        *inside = m_settings.current.dwInsideConeAngle;
    if (outside)
        *outside = m_settings.current.dwOutsideConeAngle;
    return DS_OK;
}

HRESULT Sound3DBuffer::GetConeOrientation(LPD3DVECTOR orientation)
{
    return ReadLocked(orientation, m_mixer.Lock(), m_settings.current.vConeOrientation);
}

HRESULT Sound3DBuffer::GetConeOutsideVolume(LPLONG volume)
{
    return ReadLocked(volume, m_mixer.Lock(), m_settings.current.lConeOutsideVolume);
}

HRESULT Sound3DBuffer::GetMaxDistance(D3DVALUE* distance)
{
    return ReadLocked(distance, m_mixer.Lock(), m_settings.current.flMaxDistance);
}

HRESULT Sound3DBuffer::GetMinDistance(D3DVALUE* distance)
{
    return ReadLocked(distance, m_mixer.Lock(), m_settings.current.flMinDistance);
}

HRESULT Sound3DBuffer::GetMode(LPDWORD mode) { return ReadLocked(mode, m_mixer.Lock(), m_settings.current.dwMode); }

HRESULT Sound3DBuffer::GetPosition(LPD3DVECTOR position)
{
    return ReadLocked(position, m_mixer.Lock(), m_settings.current.vPosition);
}

HRESULT Sound3DBuffer::GetVelocity(LPD3DVECTOR velocity)
{
    return ReadLocked(velocity, m_mixer.Lock(), m_settings.current.vVelocity);
}

HRESULT Sound3DBuffer::SetAllParameters(LPCDS3DBUFFER buffer, DWORD apply)
{
    if (!buffer || buffer->dwSize != sizeof(DS3DBUFFER))
        return DSERR_INVALIDPARAM;
    return Set(ValidSettings(*buffer), apply, [&](DS3DBUFFER& b) { b = *buffer; });
}

HRESULT Sound3DBuffer::SetConeAngles(DWORD inside, DWORD outside, DWORD apply)
{
    return Set(ValidConeAngles(inside, outside), apply, [&](DS3DBUFFER& b) {
        b.dwInsideConeAngle = inside;
        b.dwOutsideConeAngle = outside;
    });
}

HRESULT Sound3DBuffer::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return Set(FiniteVector(x, y, z), apply,
               [&](DS3DBUFFER& b) { b.vConeOrientation = {x, y, z}; });
}

HRESULT Sound3DBuffer::SetConeOutsideVolume(LONG volume, DWORD apply)
{
    return Set(ValidVolume(volume), apply, [&](DS3DBUFFER& b) { b.lConeOutsideVolume = volume; });
}

HRESULT Sound3DBuffer::SetMaxDistance(D3DVALUE distance, DWORD apply)
{
    return Set(ValidDistance(distance), apply, [&](DS3DBUFFER& b) { b.flMaxDistance = distance; });
}

HRESULT Sound3DBuffer::SetMinDistance(D3DVALUE distance, DWORD apply)
{
    return Set(ValidDistance(distance), apply, [&](DS3DBUFFER& b) { b.flMinDistance = distance; });
}

HRESULT Sound3DBuffer::SetMode(DWORD mode, DWORD apply)
{
    return Set(ValidMode(mode), apply, [&](DS3DBUFFER& b) { b.dwMode = mode; });
}

HRESULT Sound3DBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return Set(FiniteVector(x, y, z), apply, [&](DS3DBUFFER& b) { b.vPosition = {x, y, z}; });
}

HRESULT Sound3DBuffer::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD apply)
{
    return Set(FiniteVector(x, y, z), apply, [&](DS3DBUFFER& b) { b.vVelocity = {x, y, z}; });
}

}  // namespace fennic::dsound
