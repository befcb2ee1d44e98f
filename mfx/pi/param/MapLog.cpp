/*
 * Maps positions exponentially by working on ln(native). config caches the log range, its start
 * and the reciprocal of the range.
 */
#include "mfx/pi/param/MapLog.h"

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

void MapLog::config (double nat_min, double nat_max) noexcept
{
    range_ = std::log (nat_max) - std::log (nat_min);
    base_ = std::log (nat_min);
    inv_range_ = 1 / range_;
}

double MapLog::conv_norm_to_nat (double x) const noexcept
{
    // Example: for a range of 20 to 20000, x = 0.5 gives exp(0.5 ln 1000 + ln 20), about 632.5.
    return std::exp (x * range_ + base_);
}

double MapLog::conv_nat_to_norm (double nat) const noexcept
{
    return (std::log (nat) - base_) * inv_range_;
}

} // namespace param
} // namespace pi
} // namespace mfx
