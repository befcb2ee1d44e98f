#include "mfx/dsp/osc/QuadOsc4.h"

#include <cmath>

namespace mfx::dsp::osc
{

void QuadOsc4::reset() noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        cos[k] = 1.0f;
        sin[k] = 0.0f;
    }
}

void QuadOsc4::set_step (double w) noexcept
{
    // A rotation by 4 w as three shears: t = tan (2 w), s = sin (4 w) = 2 t / (1 + t^2).
    const double b = std::tan (2.0 * w);
    const float t4 = float (b);
    const float s4 = float (2.0 * b / (1.0 + b * b));
    for (int k = 0; k < 4; ++k)
    {
        step_t[k] = t4;
        step_s[k] = s4;
    }

    // Lanes 1 to 3: lane 0 rotated by w, 2 w and 3 w.
    const double t = std::tan (w * 0.5);
    const double s = std::sin (w);
    double u = cos[0];
    double v = sin[0];
    for (int k = 1; k < 4; ++k)
    {
        u -= t * v;
        v += s * u;
        u -= t * v;
        cos[k] = float (u);
        sin[k] = float (v);
    }
}

} // namespace mfx::dsp::osc
