/*
 * Rate limiter: the per-sample steps are the rates divided by the sample rate, and every setter
 * keeps rise_step and fall_step up to date. process_block moves the output towards the input by at
 * most one of those steps per sample, carrying the output over in state.
 */
#include "mfx/dsp/dyn/SlewRateLimiter.h"

#include <algorithm>

namespace mfx::dsp::dyn
{

void SlewRateLimiter::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    // The reciprocal is taken in double, and both steps are recomputed because they depend on it.
    inv_fs = float (1.0 / fs);
    rise_step = rise_rate * inv_fs;
    fall_step = fall_rate * inv_fs;
}

void SlewRateLimiter::set_rise_rate (float rate) noexcept
{
    rise_rate = rate;
    rise_step = rate * inv_fs;
}

void SlewRateLimiter::set_fall_rate (float rate) noexcept
{
    fall_rate = rate;
    fall_step = rate * inv_fs;
}

void SlewRateLimiter::set_rates (float rate) noexcept
{
    set_rise_rate (rate);
    set_fall_rate (rate);
}

void SlewRateLimiter::clear_buffers() noexcept
{
    state = 0.0f;
}

void SlewRateLimiter::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float y = state;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const float x = src[pos];
        // Falls by a full step only when the input lies more than fall_step below. Otherwise min
        // either follows a nearby lower input exactly or rises by at most rise_step. Example with
        // y = 0.5 and fall_step = 0.1: x = 0.45 gives 0.45, and x = 0 gives 0.4.
        if (x < y - fall_step)
        {
            y -= fall_step;
        }
        else
        {
            y = std::min (y + rise_step, x);
        }
        dst[pos] = y;
    }
    state = y;
}

} // namespace mfx::dsp::dyn
