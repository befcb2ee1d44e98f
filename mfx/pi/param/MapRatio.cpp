/*
 * Maps positions to ratios through log2. Each half of the travel covers one side of 1, with a
 * hyperbolic shaping of the distance from the middle.
 */
#include "mfx/pi/param/MapRatio.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapRatio::config (double nat_min, double nat_max) noexcept
{
    lmin_ = std::log2 (nat_min);
    lmax_ = std::log2 (nat_max);
}

double MapRatio::conv_norm_to_nat (double x) const noexcept
{
    const double d = x - 0.5;
    // g runs from 0 at x = 0.5 to 1 at either end. At x = 0, g = 0.375 / 0.25 - 0.5 = 1, so the
    // result is 2^lmax = max.
    const double g = 0.375 / (0.75 - std::fabs (d)) - 0.5;
    const double a = (d < 0) ? lmax_ : lmin_;
    return std::exp2 (a * g);
}

double MapRatio::conv_nat_to_norm (double nat) const noexcept
{
    constexpr double ln2 = 0.69314718055994530941723212145818;
    const double l = std::log (nat);
    if (l < 0)
    {
        const double u = l / (lmin_ * ln2);
        // Undoes the shaping: nat = min gives u = 1, so the result is 0.5 + (0.75 - 0.25) = 1.
        return 0.5 + (0.75 - 0.375 / (u + 0.5));
    }
    const double u = l / (lmax_ * ln2);
    return 0.5 - (0.75 - 0.375 / (u + 0.5));
}

} // namespace param
} // namespace pi
} // namespace mfx
