/*
 * Moves a normalised value linearly toward its target by a per-sample step.
 */
#include "mfx/pi/ParamRamp.h"

#include <cmath>

namespace mfx
{
namespace pi
{

void ParamRamp::set_target (double x) noexcept
{
    if (time == 0)
    {
        cur = x;
        start = x;
        target = x;
        step = 0;
        return;
    }

    // The step per sample that reaches x in time * sample_freq samples: from 0 to 1 in 0.1 s at
    // 44100 Hz it is 1/4410.
    const double c = (x - cur) * rate;
    if (target == start)
        step = c;
    else if (step * c <= 0 || std::fabs (c) > std::fabs (step))
        step = c;
    start = cur;
    target = x;
}

void ParamRamp::set_time (double seconds) noexcept
{
    time = seconds;
    rate = 1.0 / (seconds * sample_freq);
}

void ParamRamp::set_sample_freq (double fs) noexcept
{
    // Going from 44100 to 88200 Hz halves the step, so the speed per second stays the same.
    step *= sample_freq / fs;
    sample_freq = fs;
    rate = 1.0 / (fs * time);
}

void ParamRamp::jump_to_target() noexcept
{
    start = target;
    cur = target;
    step = 0;
}

void ParamRamp::advance (int nbr_spl) noexcept
{
    cur += nbr_spl * step;
    // True once cur reaches or passes the target in the step's direction, and at once when step is
    // 0.
    if ((cur - target) * step >= 0)
    {
        cur = target;
        start = target;
        step = 0;
    }
}

} // namespace pi
} // namespace mfx
