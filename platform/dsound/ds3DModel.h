// The 3D model: what a placed sound's position, cone and motion make of its gains and its pitch.
#pragma once

#include <cmath>

#include "platform/dsound/dsound.h"

namespace fennic::dsound {

// Metres per second; divided by the listener's distance factor it is in the listener's units.
constexpr double kSpeedOfSound = 343.3;
// Doppler never scales the pitch beyond this factor either way.
constexpr double kDopplerLimit = 16.0;

// Checks the 3D calls share.
inline bool ValidApply(DWORD apply) { return apply == DS3D_IMMEDIATE || apply == DS3D_DEFERRED; }
inline bool FiniteVector(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// The defaults of a new 3D buffer: at the origin, still, no cone, distances 1 and 10^9, normal mode.
DS3DBUFFER DefaultBuffer3D();

// min / (min + rolloff (clamp(d, min, max) - min)); beyond max 0 when muted there. A max below min
// counts as min.
double DistanceGain(double distance, double minDistance, double maxDistance, double rolloff, bool muteAtMax);
// The cone's level in hundredths of a decibel at angle degrees off its orientation: 0 inside half
// the inside angle, the outside volume beyond half the outside angle, linear in between.
double ConeMillibels(double angle, DWORD insideAngle, DWORD outsideAngle, LONG outsideVolume);
// Constant-power pan from the x component (-1 left to 1 right) of the sound's unit direction.
void PanFromDirection(double x, float* left, float* right);
// (c - D vl) / (c - D vs) with c the speed of sound in listener units, kept within kDopplerLimit.
double DopplerPitch(double listenerSpeed, double soundSpeed, double distanceFactor, double dopplerFactor);

struct Placement {
    bool placed = false;  // false: the sound plays as a plain voice
    float gain[2] = {1.0f, 1.0f};
    double pitch = 1.0;
};

// The whole model for one sound and the listener. muteAtMax: the buffer has DSBCAPS_MUTE3DATMAXDISTANCE.
Placement Place(const DS3DBUFFER& sound, const DS3DLISTENER& listener, bool muteAtMax);

}  // namespace fennic::dsound
