/*
 * Runs the follower sample by sample from the stored y, v and x_prev and writes them back at the
 * end, so consecutive blocks join without a break.
 */
#include "mfx/pi/cdsp/InertiaStage.h"

#include <algorithm>

namespace mfx::pi::cdsp
{

void InertiaStage::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    // Velocity is per sample, so its per-sample decrement scales with 1 / fs²: about 0.00129 at
    // 44.1 kHz.
    decel = float (2.5e6 / (fs * fs));
    v_floor = float (2000.0 / fs);
}

void InertiaStage::clear_buffers() noexcept
{
    y = 0.0f;
    v = 0.0f;
    x_prev = 0.0f;
}

void InertiaStage::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float yy = y;
    float vv = v;
    float xp = x_prev;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const float x = src[pos];
        const float e = yy + vv; // where the output would coast to
        float cap = v_floor;
        // Outside the band from x to x + margin, the output snaps to the nearer edge and takes a
        // new velocity from the input's step.
        if (x > e || e > x + margin)
        {
            yy = (x > e) ? x : x + margin;
            const float d = x - xp;
            vv = d + k * (d - vv);
            cap = std::max (v_floor, d);
        }
        else
        {
            yy = e;
        }
        vv = std::min (cap, vv - decel);
        xp = x;
        dst[pos] = yy;
    }
    y = yy;
    v = vv;
    x_prev = xp;
}

} // namespace mfx::pi::cdsp
