// Float to integer conversion for GUI geometry: truncation toward zero that saturates huge values and
// maps NaN to 0, so a wild size or position can never be undefined behaviour.
#pragma once

#include <climits>
#include <cmath>

namespace orb {

inline int SaturateToInt(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483520.0f) return INT_MAX;  // the largest float below 2^31
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace orb
