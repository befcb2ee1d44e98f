#pragma once

#include <cmath>
#include <ratio>
#include <stdexcept>

namespace mfx
{
namespace pi
{
namespace param
{

/** The saturating curve of MapSat applied to each half of the normalised range around
    0.5: -m at 0, 0 at 0.5, m at 1. config throws std::range_error unless the range is
    exactly [-m, m]. */
template <typename M, typename K> class MapSatBipolar
{
public:
    static constexpr double m = double (M::num) / double (M::den);
    static constexpr double k = double (K::num) / double (K::den);
    static constexpr double a = m * (1 + k);
    static constexpr double b = m * k * (1 + k);

    void config (double nat_min, double nat_max)
    {
        if (nat_min != -nat_max || nat_max != m)
            throw std::range_error ("ParamMapFdbk: invalid range");
    }
    double conv_norm_to_nat (double x) const noexcept
    {
        const double d = x - 0.5;
        return std::copysign (a - b / (2 * std::fabs (d) + k), d);
    }
    double conv_nat_to_norm (double nat) const noexcept
    {
        return std::copysign (b / (a - std::fabs (nat)) - k, nat) * 0.5 + 0.5;
    }
};

} // namespace param
} // namespace pi
} // namespace mfx
