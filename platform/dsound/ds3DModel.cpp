// The 3D model in the listener's left-handed space: inverse distance clamped, cone, pan and Doppler.
#include "platform/dsound/ds3DModel.h"

#include <algorithm>

namespace fennic::dsound {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x, y, z;
};

Vec From(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The listener's axes in world space: right, up and front, each of unit length.
struct Axes {
    Vec right, up, front;

    Vec ToWorld(Vec v) const { return right * v.x + up * v.y + front * v.z; }
};

Axes ListenerAxes(const DS3DLISTENER& listener)
{
    Vec front = From(listener.vOrientFront);
    double length = Length(front);
    front = length > 0.0 ? front * (1.0 / length) : Vec{0, 0, 1};
    // The top need not be square to the front: only its part across the front counts.
    Vec up = From(listener.vOrientTop);
    up = up - front * Dot(up, front);
    length = Length(up);
    if (length < 1e-9) {  // a top along the front: any up square to it will do
        up = std::abs(front.y) < 0.9 ? Vec{0, 1, 0} : Vec{0, 0, 1};
        up = up - front * Dot(up, front);
        length = Length(up);
    }
    up = up * (1.0 / length);
    return {Cross(up, front), up, front};
}

}  // namespace

DS3DBUFFER DefaultBuffer3D()
{
    DS3DBUFFER b{};
    b.dwSize = sizeof(DS3DBUFFER);
    b.dwInsideConeAngle = DS3D_DEFAULTCONEANGLE;
    b.dwOutsideConeAngle = DS3D_DEFAULTCONEANGLE;
    b.vConeOrientation = {0.0f, 0.0f, 1.0f};
    b.lConeOutsideVolume = DS3D_DEFAULTCONEOUTSIDEVOLUME;
    b.flMinDistance = DS3D_DEFAULTMINDISTANCE;
    b.flMaxDistance = DS3D_DEFAULTMAXDISTANCE;
    b.dwMode = DS3DMODE_NORMAL;
    return b;
}

double DistanceGain(double distance, double minDistance, double maxDistance, double rolloff, bool muteAtMax)
{
    const double hi = std::max(minDistance, maxDistance);
    if (muteAtMax && distance > hi)
        return 0.0;
    const double clamped = std::clamp(distance, minDistance, hi);
    return minDistance / (minDistance + rolloff * (clamped - minDistance));
}

double ConeMillibels(double angle, DWORD insideAngle, DWORD outsideAngle, LONG outsideVolume)
{
    const double inside = insideAngle / 2.0, outside = outsideAngle / 2.0;
    if (angle <= inside)
        return 0.0;
    if (angle >= outside)
        return outsideVolume;
    return outsideVolume * (angle - inside) / (outside - inside);
}

void PanFromDirection(double x, float* left, float* right)
{
    x = std::clamp(x, -1.0, 1.0);
    // cos of mirrored angles, so that a centred sound gets exactly the same gain on both sides.
    *left = static_cast<float>(std::cos((1.0 + x) * kPi / 4.0));
    *right = static_cast<float>(std::cos((1.0 - x) * kPi / 4.0));
}

double DopplerPitch(double listenerSpeed, double soundSpeed, double distanceFactor, double dopplerFactor)
{
    if (dopplerFactor == 0.0)
        return 1.0;
    const double c = kSpeedOfSound / distanceFactor;
    // At or beyond the speed of sound the formula breaks down: keep both terms above c / limit.
    const double floor = c / kDopplerLimit;
    const double heard = std::max(c - dopplerFactor * listenerSpeed, floor);
    const double sent = std::max(c - dopplerFactor * soundSpeed, floor);
    const double pitch = heard / sent;
    if (!std::isfinite(pitch))
        return 1.0;
    return std::clamp(pitch, 1.0 / kDopplerLimit, kDopplerLimit);
}

Placement Place(const DS3DBUFFER& sound, const DS3DLISTENER& listener, bool muteAtMax)
{
    Placement placement;
    if (sound.dwMode == DS3DMODE_DISABLE)
        return placement;
    placement.placed = true;
    const Axes axes = ListenerAxes(listener);
    const Vec listenerVelocity = From(listener.vVelocity);
    Vec offset, soundVelocity, cone;  // world space, offset from the listener to the sound
    if (sound.dwMode == DS3DMODE_HEADRELATIVE) {
        offset = axes.ToWorld(From(sound.vPosition));
        soundVelocity = listenerVelocity + axes.ToWorld(From(sound.vVelocity));
        cone = axes.ToWorld(From(sound.vConeOrientation));
    } else {
        offset = From(sound.vPosition) - From(listener.vPosition);
        soundVelocity = From(sound.vVelocity);
        cone = From(sound.vConeOrientation);
    }
    const double distance = Length(offset);
    double gain = DistanceGain(distance, sound.flMinDistance, sound.flMaxDistance, listener.flRolloffFactor,
                               muteAtMax);

    double x = 0.0;
    if (distance > 0.0) {
        const Vec toListener = offset * (-1.0 / distance);
        x = Dot(offset, axes.right) / distance;
        const double coneLength = Length(cone);
        const bool noCone = sound.dwInsideConeAngle == 360 && sound.dwOutsideConeAngle == 360;
        if (!noCone && coneLength > 0.0) {
            const double cosine = std::clamp(Dot(cone, toListener) / coneLength, -1.0, 1.0);
            const double millibels = ConeMillibels(std::acos(cosine) * 180.0 / kPi, sound.dwInsideConeAngle,
                                                   sound.dwOutsideConeAngle, sound.lConeOutsideVolume);
            gain *= millibels <= DSBVOLUME_MIN ? 0.0 : std::pow(10.0, millibels / 2000.0);
        }
        placement.pitch = DopplerPitch(Dot(listenerVelocity, toListener), Dot(soundVelocity, toListener),
                                       listener.flDistanceFactor, listener.flDopplerFactor);
    }
    float left, right;
    PanFromDirection(x, &left, &right);
    placement.gain[0] = static_cast<float>(gain) * left;
    placement.gain[1] = static_cast<float>(gain) * right;
    return placement;
}

}  // namespace fennic::dsound
