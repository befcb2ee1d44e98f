#include "mfx/dsp/arg_scales.h"

#include "fstb/def.h"

#include <cmath>

namespace mfx::dsp
{

namespace
{

float compute_rat_arg_scale (float ln_big) noexcept
{
    // Quotient and exponential in single precision, then e taken off in double.
    const float q = ln_big / std::log (600.0f);
    const float ex = std::exp (q);
    return float (double (ex) - fstb::EXP1);
}

} // namespace

// Defined in this order in one unit, so they are initialised in this order.
const float ln_500000 = std::log (500000.0f);
const float rat_arg_scale = compute_rat_arg_scale (ln_500000);
const float poly_arg_scale = std::log (1.0f / 18.0f);

} // namespace mfx::dsp
