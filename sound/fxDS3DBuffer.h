/// A static sound buffer placed in space: its 3D interface, the starting parameters and one wrapper each.
/// \file
#pragma once

#include "sound/fxDSBuffer.h"

/// Creation flags of a 3D sound: static, 3D control, precise play cursor, silent beyond the maximum distance.
constexpr DWORD FXDS3DBUFFER_FLAGS =
    DSBCAPS_STATIC | DSBCAPS_CTRL3D | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_MUTE3DATMAXDISTANCE;

/// A sound placed in space: a static buffer with a 3D interface, heard from the device's listener.
class FxDS3DBuffer : public FxDSBuffer {
    DECLARE_DYNAMIC(FxDS3DBuffer)

public:
    FxDS3DBuffer();
    ~FxDS3DBuffer() override;

    /// Loads a mono file (a stereo one is mixed to mono) into a 3D buffer with its starting parameters.
    BOOL Load(FxDS* pDevice, LPCSTR pszFileName) override;
    /// A second 3D buffer sharing the samples of pSource, with its own place in space.
    BOOL Duplicate(FxDS* pDevice, FxDSBuffer* pSource) override;
    /// Drops the 3D interface, then everything FxDSBuffer::Release drops.
    void Release3D();

    /// Each passes its arguments to the 3D interface's call of the same name; TRUE when it succeeded.
    /// apply is DS3D_IMMEDIATE or DS3D_DEFERRED (the listener's CommitDeferredSettings applies it).
    ///@{
    BOOL GetAllParameters(DS3DBUFFER* pParameters);
    BOOL SetAllParameters(const DS3DBUFFER* pParameters, DWORD dwApply);
    BOOL GetMaxDistance(D3DVALUE* pflDistance);
    BOOL GetMinDistance(D3DVALUE* pflDistance);
    BOOL SetMaxDistance(D3DVALUE flDistance, DWORD dwApply);
    BOOL SetMinDistance(D3DVALUE flDistance, DWORD dwApply);
    BOOL GetMode(DWORD* pdwMode);
    BOOL SetMode(DWORD dwMode, DWORD dwApply);
    BOOL GetPosition(D3DVECTOR* pvPosition);
    BOOL SetPosition(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply);
    BOOL SetPosition(const D3DVECTOR* pvPosition, DWORD dwApply);
    BOOL GetConeAngles(DWORD* pdwInside, DWORD* pdwOutside);
    BOOL GetConeOrientation(D3DVECTOR* pvOrientation);
    BOOL GetConeOutsideVolume(LONG* plVolume);
    BOOL SetConeAngles(DWORD dwInside, DWORD dwOutside, DWORD dwApply);
    BOOL SetConeOrientation(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply);
    BOOL SetConeOutsideVolume(LONG lVolume, DWORD dwApply);
    BOOL GetVelocity(D3DVECTOR* pvVelocity);
    BOOL SetVelocity(D3DVALUE x, D3DVALUE y, D3DVALUE z, DWORD dwApply);
    ///@}

    /// The 3D interface, or null.
    IDirectSound3DBuffer* m_p3DBuffer;
    /// Written when a buffer is made; the wrappers leave them as they are.
    ///@{
    D3DVECTOR m_vPosition;
    D3DVECTOR m_vVelocity;
    D3DVALUE m_fMaxDistance;
    D3DVALUE m_fMinDistance;
    DWORD m_dwInsideConeAngle;
    DWORD m_dwOutsideConeAngle;
    ///@}

private:
    /// The common end of Load and Duplicate: no cone, distances 1 to 50, position and velocity read back.
    BOOL SetInitialParameters();
    BOOL Query3DBuffer();
};
