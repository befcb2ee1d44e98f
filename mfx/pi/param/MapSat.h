#pragma once

#include <ratio>
#include <stdexcept>

namespace mfx
{
namespace pi
{
namespace param
{

/** Saturating curve native = m (1 + k) x / (x + k) over [0, m], with m = M and k = K
    (std::ratio). Passes (0, 0) and (1, m). config throws std::range_error unless the
    range is exactly [0, m]. */
template <typename M, typename K> class MapSat
{
public:
    static constexpr double m = double (M::num) / double (M::den);
    static constexpr double k = double (K::num) / double (K::den);
    static constexpr double a = m * (1 + k);     // 1.4925 for 0.995 and 1/2
    static constexpr double b = m * k * (1 + k); // 0.74625

    void config (double nat_min, double nat_max)
    {
        if (nat_min != 0 || nat_max != m)
            throw std::range_error ("MapSat: invalid range");
    }
    double conv_norm_to_nat (double x) const noexcept { return a - b / (x + k); }
    double conv_nat_to_norm (double nat) const noexcept { return b / (a - nat) - k; }
};

} // namespace param
} // namespace pi
} // namespace mfx
