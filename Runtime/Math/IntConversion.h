// Float to int conversion for values that can be any float, such as those scripts pass in.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Truncation toward zero; a value beyond the int range gives the nearest end of it and NaN
// gives 0 (a plain cast of those is undefined).
inline int32_t TruncateToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}
