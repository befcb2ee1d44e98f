#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

/** Exponential map: native = min (max / min)^x. The range must be of one sign, not 0. */
class MapLog
{
public:
    void config (double nat_min, double nat_max) noexcept;
    double conv_norm_to_nat (double x) const noexcept;
    double conv_nat_to_norm (double nat) const noexcept;

private:
    double range_ = 1;
    double base_ = 0;
    double inv_range_ = 1;
};

} // namespace param
} // namespace pi
} // namespace mfx
