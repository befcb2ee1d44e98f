#pragma once

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

/** S-shaped map: native = s(x) (max - min) + min with s(x) = 2 x^2 below 0.5 and
    4 x - 2 x^2 - 1 above (flat at both ends, steepest in the middle). Only order 0 is
    used. The range must not be empty. */
template <int ORDER> class MapS
{
public:
    void config (double nat_min, double nat_max) noexcept
    {
        range_ = nat_max - nat_min;
        min_ = nat_min;
        inv_range_ = 1 / range_;
    }
    double conv_norm_to_nat (double x) const noexcept
    {
        const double s = (x < 0.5) ? 2 * x * x : 4 * x - 2 * x * x - 1;
        return s * range_ + min_;
    }
    double conv_nat_to_norm (double nat) const noexcept
    {
        const double u = (nat - min_) * inv_range_;
        return (u < 0.5) ? std::sqrt (u * 0.5) : 1 - std::sqrt ((1 - u) * 0.5);
    }

private:
    double range_ = 1;
    double min_ = 0;
    double inv_range_ = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
