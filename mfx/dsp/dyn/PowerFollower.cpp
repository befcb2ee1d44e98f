/*
 * Running mean square: each sample moves the state by coef times the gap between the sample's
 * square and the state, and the two block methods write either that value or its square root. Both
 * setters recompute coef through time_to_coef, and so does the constructor, so coef matches the
 * defaults: 1 / (44.1 + 0.501), about 0.0224.
 */
#include "mfx/dsp/dyn/PowerFollower.h"

#include "mfx/dsp/dyn/time_to_coef.h"

#include <cmath>

namespace mfx::dsp::dyn
{

PowerFollower::PowerFollower() noexcept
{
    update_coef();
}

void PowerFollower::set_time (float t) noexcept
{
    time = t;
    update_coef();
}

void PowerFollower::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    update_coef();
}

void PowerFollower::update_coef() noexcept
{
    coef = time_to_coef (sample_freq, time);
}

void PowerFollower::clear_buffers() noexcept
{
    state = 0.0f;
}

void PowerFollower::process_block_power (float* dst, const float* src, int nbr_spl) noexcept
{
    float s = state;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        // x is read before dst[pos] is written, which lets dst equal src.
        const float x = src[pos];
        s += (x * x - s) * coef;
        dst[pos] = s;
    }
    state = s;
}

void PowerFollower::process_block_rms (float* dst, const float* src, int nbr_spl) noexcept
{
    float s = state;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const float x = src[pos];
        s += (x * x - s) * coef;
        dst[pos] = std::sqrt (s);
    }
    state = s;
}

} // namespace mfx::dsp::dyn
