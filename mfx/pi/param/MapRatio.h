#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

/** Ratio map, 1 in the middle of the normalised range: normalised 0 gives max, 0.5 gives
    1 and 1 gives min. The range must be positive. */
class MapRatio
{
public:
    void config (double nat_min, double nat_max) noexcept;
    double conv_norm_to_nat (double x) const noexcept;
    double conv_nat_to_norm (double nat) const noexcept;

private:
    double lmin_ = 0;
    double lmax_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
