/*
 * Processes in chunks of at most max_chunk samples. First it fills rms_buf_ with the chunk's RMS
 * curve, then it runs the glide-or-swing state machine over the chunk. swinging, sign, vel, y and
 * the mean square carry over between chunks and blocks.
 */
#include "mfx/pi/cdsp/OverloadStage.h"

#include "mfx/dsp/fast_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx::pi::cdsp
{

OverloadStage::OverloadStage() noexcept
{
    set_sample_freq (44100.0);
}

void OverloadStage::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    rms.sample_freq = float (fs);
    rms.time = 1.0f;
    // One-pole mean-square coefficient, about 1 / 44100 at 44.1 kHz; the min keeps it at most 1
    // for very low rates.
    rms.ms_coef = float (std::min (1.0, 1.0 / (fs * double (rms.time) + 0.501)));
    // Per-sample steps are scaled by rate so the timing matches 44.1 kHz; at 88.2 kHz, rate is
    // 0.5.
    rate = float (44100.0 / fs);
    speed_floor = float (44100.0 / (256.0 * fs));
}

void OverloadStage::clear_buffers() noexcept
{
    swinging = false;
    y = 0.0f;
    rms.ms = 0.0f;
}

void OverloadStage::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    for (int chunk_pos = 0; chunk_pos < nbr_spl; chunk_pos += max_chunk)
    {
        const int len = std::min (nbr_spl - chunk_pos, max_chunk);
        const float* s = src + chunk_pos;
        float* d = dst + chunk_pos;

        float ms = rms.ms;
        for (int i = 0; i < len; ++i)
        {
            ms += (s[i] * s[i] - ms) * rms.ms_coef;
            rms_buf_[i] = std::sqrt (ms);
        }
        rms.ms = ms;

        for (int i = 0; i < len; ++i)
        {
            const float x = s[i];
            if (! swinging)
            {
                if (std::abs (x) < 0.001f)
                {
                    y = x;
                }
                else
                {
                    // Pull toward the rail grows from 0 at x = 0 toward 1 for large inputs; |x| =
                    // 0.25 gives 0.5.
                    const float l = 1.0f - 1.0f / (4.0f * std::abs (x) + 1.0f);
                    const float target = (x < 0) ? target_neg : target_pos;
                    y += ((x - y) * (1.0f - l) + (target - y) * l) * rate;
                }
                if (std::abs (x) >= thr)
                {
                    swinging = true;
                    // The swing heads away from the side y is on: a negative y gives sign 1,
                    // toward +thr.
                    sign = (y < 0) ? 1.0f : -1.0f;
                    vel = 0.0f;
                }
            }
            else
            {
                const float g = std::copysign (0.0625f, sign * thr - y);
                const float a = rate * g + vel;
                const float lvl = dsp::fast_log2 (rms_buf_[i] + 1e-5f);
                // Speed limit from the RMS level in octaves: an RMS of 256 allows 1, while an RMS
                // of 16 or less gives at most 0, so the floor applies.
                const float lim = std::max (speed_floor, lvl * 0.25f - 1.0f);
                vel = std::clamp (a, -lim, lim);
                y += rate * vel;
                if (y * sign > thr)
                {
                    sign = -sign;
                }
                if (std::abs (y) > std::abs (x) && std::abs (y) < thr)
                {
                    swinging = false;
                }
            }
            d[i] = y;
        }
    }
}

} // namespace mfx::pi::cdsp
