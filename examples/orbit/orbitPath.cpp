// The orbit's ellipse with the listener at a focus, and its velocity as the derivative of the path.
#include "orbitPath.h"

#include <cmath>

namespace orbit {

Point At(double seconds, double period)
{
    // A focus at the listener: semi-major axis a, focal distance c, semi-minor axis b.
    const double a = (kFarthest + kNearest) / 2.0;
    const double c = (kFarthest - kNearest) / 2.0;
    const double b = std::sqrt(a * a - c * c);
    const double turn = 2.0 * M_PI / period;  // radians per second
    const double angle = turn * seconds;
    Point point;
    // x to the right, y up, z ahead.
    point.position = {static_cast<float>(a * std::cos(angle) - c), 0.0f, static_cast<float>(b * std::sin(angle))};
    point.velocity = {static_cast<float>(-a * turn * std::sin(angle)), 0.0f,
                      static_cast<float>(b * turn * std::cos(angle))};
    return point;
}

}  // namespace orbit
