#pragma once

#include <cmath>

namespace platform {

// Nearest whole number, a value exactly halfway going to the even neighbour
// (7.5 gives 8, 6.5 gives 6, -2.5 gives -2).
inline int roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    int result = static_cast<int>(floor);
    if (diff > 0.5 || (diff == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

} // namespace platform
