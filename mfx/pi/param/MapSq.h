#pragma once

#include <cmath>

namespace mfx
{
namespace pi
{
namespace param
{

/** Square map: native = x^2 (max - min) + min. Only order 0 is used. The range must not
    be empty. */
template <int ORDER> class MapSq
{
public:
    void config (double nat_min, double nat_max) noexcept
    {
        range_ = nat_max - nat_min;
        min_ = nat_min;
        inv_range_ = 1 / range_;
    }
    double conv_norm_to_nat (double x) const noexcept { return x * x * range_ + min_; }
    double conv_nat_to_norm (double nat) const noexcept
    {
        return std::sqrt ((nat - min_) * inv_range_);
    }

private:
    double range_ = 1;
    double min_ = 0;
    double inv_range_ = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
