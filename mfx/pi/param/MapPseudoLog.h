#pragma once

namespace mfx
{
namespace pi
{
namespace param
{

/** Exponential curve from 0 to max: native = (e^(8x) - 1) / (e^8 - 1) max. The minimum of
    the range does not enter. */
class MapPseudoLog
{
public:
    void config (double nat_min, double nat_max) noexcept;
    double conv_norm_to_nat (double x) const noexcept;
    double conv_nat_to_norm (double nat) const noexcept;

private:
    double max_ = 1;
    double inv_max_ = 1;
    double curve_ = 8;
};

} // namespace param
} // namespace pi
} // namespace mfx
