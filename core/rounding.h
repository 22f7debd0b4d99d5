#ifndef OVANTA_CORE_ROUNDING_H_
#define OVANTA_CORE_ROUNDING_H_

#include <cmath>

namespace ovanta {

// Nearest whole number, ties to the even neighbour, of the double exactly as
// computed (so round_half_even(0.05 * 530) == 26 and round_half_even(38.25) == 38).
// This is the single rounding helper for all geometry and colour arithmetic.
// REQUIRES: the default floating-point rounding mode (round to nearest).
inline double round_half_even(double x) {
    return std::nearbyint(x);
}

// round_half_even as an int. REQUIRES: the result fits in an int.
inline int rounded(double x) {
    return static_cast<int>(std::nearbyint(x));
}

}  // namespace ovanta

#endif  // OVANTA_CORE_ROUNDING_H_
