// Measures of rendered sound for tests: the frequency of a tone from its zero crossings.
#pragma once

#include <cstddef>

namespace fennic::test {

// The frequency of value(0) .. value(count - 1) from its upward zero crossings, each placed between
// its two samples; 0 when there are fewer than two.
template <typename Value>
double CrossingFrequency(std::size_t count, double rate, Value value)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const double a = value(i - 1), b = value(i);
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

}  // namespace fennic::test
