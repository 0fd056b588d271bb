// FxDS3DBuffer: loading and duplicating with 3D control, the starting parameters and the wrappers.
#include "sound/fxDS3DBuffer.h"

#include <cstring>

#include "platform/afx/afxDebug.h"

IMPLEMENT_DYNAMIC(FxDS3DBuffer, CObject)

namespace {

// One call passed on to the 3D interface; FALSE when there is none. The result is not kept.
template <typename Call>
BOOL PassOn3D(IDirectSound3DBuffer* buffer, Call call)
{
    ASSERT(buffer != nullptr);
    if (!buffer)
        return FALSE;
    return SUCCEEDED(call(buffer)) ? TRUE : FALSE;
}

}  // namespace

FxDS3DBuffer::FxDS3DBuffer()
    : m_p3DBuffer(nullptr),
      m_vPosition{},
      m_vVelocity{},
      m_fMaxDistance(0.0f),
      m_fMinDistance(0.0f),
      m_dwInsideConeAngle(0),
      m_dwOutsideConeAngle(0)
{
}

FxDS3DBuffer::~FxDS3DBuffer() { Release3D(); }

void FxDS3DBuffer::Release3D()
{
    if (m_p3DBuffer) {
        m_p3DBuffer->Release();
        m_p3DBuffer = nullptr;
    }
    FxDSBuffer::Release();
}

BOOL FxDS3DBuffer::Query3DBuffer()
{
    m_p3DBuffer = nullptr;
    m_hResult = m_pDSB->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&m_p3DBuffer));
    if (FAILED(m_hResult)) {
        m_p3DBuffer = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL FxDS3DBuffer::Load(FxDS* pDevice, LPCSTR pszFileName)
{
    ASSERT(pDevice != nullptr);
    ASSERT(pszFileName != nullptr);
    if (!pDevice || !pszFileName)
        return FALSE;
    // The name may be this object's own (a restore): keep a copy before anything is released.
    CString strFileName(pszFileName);
    Release3D();
    // LoadSound frees the samples whatever happens, so a failed creation leaves no block behind.
    if (!LoadSound(pDevice, strFileName, FXDS3DBUFFER_FLAGS))
        return FALSE;
    if (!Query3DBuffer())
        return FALSE;
    return SetInitialParameters();
}

BOOL FxDS3DBuffer::Duplicate(FxDS* pDevice, FxDSBuffer* pSource)
{
    ASSERT(pDevice != nullptr);
    ASSERT(pSource != nullptr);
    if (!pDevice || !pSource)
        return FALSE;
    if (m_bHardware)
        return FALSE;
    // The 3D interface holds the old buffer alive: once the base has let that buffer go (it made a
    // new one or lost the old in trying), its 3D interface goes too instead of being overwritten.
    IDirectSoundBuffer* pBefore = m_pDSB;
    const BOOL bDuplicated = FxDSBuffer::Duplicate(pDevice, pSource);
    if (m_p3DBuffer && (m_pDSB != pBefore || !m_pDSB)) {
        m_p3DBuffer->Release();
        m_p3DBuffer = nullptr;
    }
    if (!bDuplicated)
        return FALSE;
    if (!Query3DBuffer()) {
        Release3D();
        return FALSE;
    }
    return SetInitialParameters();
}

BOOL FxDS3DBuffer::SetInitialParameters()
{
    m_fMaxDistance = 50.0f;
    m_fMinDistance = 1.0f;
    m_dwInsideConeAngle = 360;
    m_dwOutsideConeAngle = 360;
    m_hResult = m_p3DBuffer->SetConeAngles(m_dwInsideConeAngle, m_dwOutsideConeAngle, DS3D_IMMEDIATE);
    if (FAILED(m_hResult))
        return FALSE;
    m_p3DBuffer->GetPosition(&m_vPosition);
    m_p3DBuffer->GetVelocity(&m_vVelocity);
    m_p3DBuffer->SetMaxDistance(m_fMaxDistance, DS3D_IMMEDIATE);
    m_p3DBuffer->SetMinDistance(m_fMinDistance, DS3D_IMMEDIATE);
    return TRUE;
}

BOOL FxDS3DBuffer::GetAllParameters(DS3DBUFFER* pParameters)
{
    ASSERT(pParameters != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetAllParameters(pParameters); });
}

BOOL FxDS3DBuffer::SetAllParameters(const DS3DBUFFER* pParameters, DWORD dwApply)
{
    ASSERT(pParameters != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetAllParameters(pParameters, dwApply); });
}

BOOL FxDS3DBuffer::GetMaxDistance(D3DVALUE* pflDistance)
{
    ASSERT(pflDistance != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetMaxDistance(pflDistance); });
}

BOOL FxDS3DBuffer::GetMinDistance(D3DVALUE* pflDistance)
{
    ASSERT(pflDistance != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetMinDistance(pflDistance); });
}

BOOL FxDS3DBuffer::SetMaxDistance(D3DVALUE flDistance, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetMaxDistance(flDistance, dwApply); });
}

BOOL FxDS3DBuffer::SetMinDistance(D3DVALUE flDistance, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetMinDistance(flDistance, dwApply); });
}

BOOL FxDS3DBuffer::GetMode(DWORD* pdwMode)
{
    ASSERT(pdwMode != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetMode(pdwMode); });
}

BOOL FxDS3DBuffer::SetMode(DWORD dwMode, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetMode(dwMode, dwApply); });
}

BOOL FxDS3DBuffer::GetPosition(D3DVECTOR* pvPosition)
{
    ASSERT(pvPosition != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetPosition(pvPosition); });
}

BOOL FxDS3DBuffer::SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetPosition(x, y, z, dwApply); });
}

BOOL FxDS3DBuffer::SetPosition(const D3DVECTOR* pvPosition, DWORD dwApply)
{
    ASSERT(pvPosition != nullptr);
    if (!pvPosition)
        return FALSE;
    return SetPosition(pvPosition->x, pvPosition->y, pvPosition->z, dwApply);
}

BOOL FxDS3DBuffer::GetConeAngles(DWORD* pdwInside, DWORD* pdwOutside)
{
    ASSERT(pdwInside != nullptr);
    ASSERT(pdwOutside != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetConeAngles(pdwInside, pdwOutside); });
}

BOOL FxDS3DBuffer::GetConeOrientation(D3DVECTOR* pvOrientation)
{
    ASSERT(pvOrientation != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetConeOrientation(pvOrientation); });
}

BOOL FxDS3DBuffer::GetConeOutsideVolume(LONG* plVolume)
{
    ASSERT(plVolume != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetConeOutsideVolume(plVolume); });
}

BOOL FxDS3DBuffer::SetConeAngles(DWORD dwInside, DWORD dwOutside, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer,
                    [&](IDirectSound3DBuffer* b) { return b->SetConeAngles(dwInside, dwOutside, dwApply); });
}

BOOL FxDS3DBuffer::SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetConeOrientation(x, y, z, dwApply); });
}

BOOL FxDS3DBuffer::SetConeOutsideVolume(LONG lVolume, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetConeOutsideVolume(lVolume, dwApply); });
}

BOOL FxDS3DBuffer::GetVelocity(D3DVECTOR* pvVelocity)
{
    ASSERT(pvVelocity != nullptr);
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->GetVelocity(pvVelocity); });
}

BOOL FxDS3DBuffer::SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply)
{
    return PassOn3D(m_p3DBuffer, [&](IDirectSound3DBuffer* b) { return b->SetVelocity(x, y, z, dwApply); });
}
