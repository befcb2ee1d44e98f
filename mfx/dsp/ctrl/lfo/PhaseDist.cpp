/*
 * Remaps a phase so that ofs + point lands on ofs + 0.5, with one linear piece below point and one
 * above; set_point() precomputes the slopes and offset that process() applies.
 */
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"

namespace mfx::dsp::ctrl::lfo
{

void PhaseDist::set_point (double x) noexcept
{
    if (x > 0.49995 && x < 0.50005)
    {
        on = false;
        return;
    }
    on = true;
    if (x < 1e-4)
    {
        // The whole cycle squeezed into [0.5, 1).
        point = 0.0;
        slope_low = 1.0;
        slope_high = 0.5;
        offset_high = 1.0;
    }
    else if (x > 0.9999)
    {
        // The whole cycle squeezed into [0, 0.5).
        point = 1.0;
        slope_low = 0.5;
        slope_high = 1.0;
        offset_high = 0.0;
    }
    else
    {
        point = x;
        // E.g. x = 0.25 gives slope_low 2, slope_high 2/3 and offset_high 0.5, so q = 0.625
        // becomes 1.125 x 2/3 = 0.75.
        slope_low = 1.0 / (2.0 * x);
        slope_high = 1.0 / (2.0 * (1.0 - x));
        offset_high = 1.0 - 2.0 * x;
    }
}

double PhaseDist::process (double p) const noexcept
{
    if (! on)
    {
        return p;
    }
    double q = p - ofs;
    if (q < 0)
    {
        q += 1.0;
    }
    q = (q < point) ? q * slope_low : (q + offset_high) * slope_high;
    p = q + ofs;
    if (p >= 1.0)
    {
        p -= 1.0;
    }
    return p;
}

} // namespace mfx::dsp::ctrl::lfo
