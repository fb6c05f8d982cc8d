#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Rounding of the layout computations: to the nearest integer, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4). Every layout length is rounded this one way, so a length computed in two
// places comes out the same.
namespace lc::pagemodel {

inline int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value); // default rounding mode rounds halves to even
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// numerator / denominator rounded half to even, exactly (denominator != 0).
inline std::int64_t roundHalfEvenRatio(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t q = numerator / denominator;
    std::int64_t r = numerator % denominator;
    if (r < 0) { // floor division
        q -= 1;
        r += denominator;
    }
    const std::int64_t twice = 2 * r;
    if (twice > denominator || (twice == denominator && (q % 2 != 0)))
        q += 1;
    return q;
}

} // namespace lc::pagemodel
