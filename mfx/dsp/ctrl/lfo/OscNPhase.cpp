/*
 * Drives a sine from two accumulators. phase is the sine's own phase; the whole part of cycle (0
 * to count) chooses which offset, floor (cycle) * spacing, is added to it. update recomputes
 * speed, count, spacing and both steps from var, period and sample rate, and every setter of those
 * calls it. get_val applies phase distortion, the sine, inversion and the unipolar map, in that
 * order.
 */
#include "mfx/dsp/ctrl/lfo/OscNPhase.h"

#include "mfx/dsp/ctrl/lfo/sine.h"
#include "mfx/dsp/fast_math.h"

#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

OscNPhase::OscNPhase (bool two_phase_flag) noexcept : two_phase (two_phase_flag)
{
    update();
}

void OscNPhase::set_sample_freq (double fs) noexcept
{
    sample_freq = fs;
    update();
}

void OscNPhase::set_period (double per) noexcept
{
    period = per;
    update();
}

void OscNPhase::set_phase (double p) noexcept
{
    phase = p;
    // cycle is rebuilt from p so the chosen offset matches the new phase.
    cycle = double (speed) * p * count;
}

void OscNPhase::set_variation (int index, double val) noexcept
{
    if (index < 0 || index > 1)
    {
        return;
    }
    var[index] = val;
    update();
}

bool OscNPhase::is_using_variation (int index) const noexcept
{
    return index == 0 || index == 1;
}

void OscNPhase::update() noexcept
{
    speed = fast_exp2 (float (8.0 * var[0]));

    if (two_phase)
    {
        count = 2;
        spacing = var[1];
    }
    else
    {
        // var[1] = 0 gives 2 phases, 0.5 gives 5 and 1 gives 8.
        count = int (std::lrint (var[1] * 6 + 2));
        spacing = 1.0 / count;
    }

    const double g = period * sample_freq;
    // In N-phase mode a full cycle of phase takes count periods; two-phase mode doubles the step,
    // giving one cycle per period.
    step = 1.0 / (count * g);
    if (two_phase)
    {
        step *= 2;
    }
    // cycle grows by speed per period and wraps at count in tick.
    cycle_step = double (speed) / g;
}

void OscNPhase::tick (int nbr_spl) noexcept
{
    phase += nbr_spl * step;
    phase -= std::floor (phase);
    cycle += nbr_spl * cycle_step;
    cycle = std::fmod (cycle, double (count));
}

double OscNPhase::get_val() const noexcept
{
    // Example: count 4, spacing 0.25, cycle 2.7 and phase 0.6 give 0.5 + 0.6 = 1.1, which wraps to
    // 0.1.
    double p = std::floor (cycle) * spacing + phase;
    p -= std::floor (p);
    double v = sine (float (phase_dist.process (p)));
    if (inv)
    {
        v = -v;
    }
    if (unipolar)
    {
        v = (v + 1.0) * 0.5;
    }
    return v;
}

} // namespace mfx::dsp::ctrl::lfo
