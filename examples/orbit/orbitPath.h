// The orbit: an ellipse around the listener with the listener near one end, so the sound passes close by.
#pragma once

#include "platform/dsound/dsound.h"

namespace orbit {

constexpr float kFarthest = 7.5f;  // metres from the listener at the far end
constexpr float kNearest = 0.5f;   // metres from the listener where it passes by

struct Point {
    D3DVECTOR position;  // metres, relative to the listener
    D3DVECTOR velocity;  // metres per second
};

// Where the sound is `seconds` into an orbit of `period` seconds, counter-clockwise seen from above,
// starting at the near point on the listener's right.
Point At(double seconds, double period);

}  // namespace orbit
