/*
 * A fixed-curvature exponential map; its inverse solves the same expression with a logarithm.
 */
#include "mfx/pi/param/MapPseudoLog.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapPseudoLog::config (double /*nat_min*/, double nat_max) noexcept
{
    max_ = nat_max;
    inv_max_ = 1 / nat_max;
}

double MapPseudoLog::conv_norm_to_nat (double x) const noexcept
{
    // x = 0 gives 0, x = 1 gives max and x = 0.5 gives about 0.018 max, so most of the travel
    // serves small values.
    return (std::exp (curve_ * x) - 1) / (std::exp (curve_) - 1) * max_;
}

double MapPseudoLog::conv_nat_to_norm (double nat) const noexcept
{
    return std::log ((std::exp (curve_) - 1) * nat * inv_max_ + 1) / curve_;
}

} // namespace param
} // namespace pi
} // namespace mfx
