/*
 * Renders the pulse voice shapes from a position counted in samples since the last restart;
 * multiplied by inc, the reciprocal of the half period, it gives p in half periods. Most shapes
 * are evaluated sample by sample. The rectangle fills whole runs through the kernels and
 * interpolates its edges. Each shape writes its position back to phase, and the position never
 * goes past idle_pos.
 */
#include "mfx/pi/distpwm2/PulseVoice.h"

#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::distpwm2
{

namespace
{

// Quintic smoothstep: 0 at 0, 1 at 1, flat at both ends.
inline float smooth (float u) noexcept
{
    const float u3 = u * u * u;
    return u3 * (10 + u * (6 * u - 15));
}

} // namespace

PulseVoice::PulseVoice() noexcept
{
    dsp::mix::ensure_generic_setup();
}

void PulseVoice::set_period (float x) noexcept
{
    period = x;
    inc = 1 / x;
}

void PulseVoice::render_rect (float* dst, int nbr_spl) noexcept
{
    const float a = amplitude;
    float pos = phase;
    int i = 0;
    if (pos < 1 && nbr_spl > 0)
    {
        // Restarted within this sample: the rising edge at pos, maybe the falling one too.
        float v = a * (2 * pos - 1);
        const float b = pos - period;
        if (b >= 0 && b <= 1)
            v -= (a + v) * b;
        dst[0] = v;
        pos += 1;
        i = 1;
    }
    while (i < nbr_spl)
    {
        const float b = pos - period;
        const int rem = nbr_spl - i;
        if (b < 0)
        {
            // Still high: ceil(-b) more samples lie before the edge sample, so pos 1.25 with
            // period 4 fills 3 samples and brings b to 0.25.
            const int cnt = std::min (rem, int (std::ceil (-b)));
            dsp::mix::generic_kernels.fill (dst + i, cnt, a);
            pos += float (cnt);
            i += cnt;
        }
        else if (b <= 1)
        {
            // Edge sample, high for 1 - b and low for b: b 0.25 gives 0.5 a. Parking at idle_pos
            // sends the rest of the block to the low branch.
            dst[i] = (1 - 2 * b) * a;
            pos = idle_pos;
            ++i;
        }
        else
        {
            dsp::mix::generic_kernels.fill (dst + i, rem, -a);
            pos = std::min (pos + float (rem), idle_pos);
            i = nbr_spl;
        }
    }
    phase = pos;
}

void PulseVoice::render (float* dst, int nbr_spl) noexcept
{
    if (nbr_spl < 1)
        return;

    const float a = amplitude;
    float pos = phase;
    switch (type)
    {
    case Type_RECT:
        render_rect (dst, nbr_spl);
        return;

    case Type_RAMP:
        for (int i = 0; i < nbr_spl; ++i)
        {
            // Ramp over p 0 to 2, then held at -a: period 100 and pos 50 give p 0.5 and -0.5 a.
            const float p = pos * inc;
            dst[i] = (p < 2) ? a * (p - 1) : -a;
            pos = std::min (pos + 1, idle_pos);
        }
        break;

    case Type_CYCLE:
        for (int i = 0; i < nbr_spl; ++i)
        {
            const float p = pos * inc;
            float v = 0;
            // Up from 0 to 1 by p 0.5, down to -1 by p 1.5, back to 0 at p 2; past that the output
            // is 0 and the position parks.
            if (p < 0.5f)
                v = smooth (2 * p);
            else if (p < 1.5f)
                v = 2 * smooth (1.5f - p) - 1;
            else if (p < 2)
                v = smooth (2 * p - 3) - 1;
            dst[i] = v * a;
            pos = (p < 2) ? pos + 1 : idle_pos;
        }
        break;

    case Type_SINE:
        for (int i = 0; i < nbr_spl; ++i)
        {
            const float p = pos * inc;
            // Linear envelope reaching 0 at p 50, which is 25 cycles of 2 L; from then on the
            // output is 0 and the position parks.
            const float env = a * std::max (0.0f, 1 - 0.02f * p);
            float v = 0;
            if (env > 0)
            {
                if (p < 0.5f)
                {
                    v = smooth (2 * p);
                }
                else
                {
                    const float h = p - 0.5f;
                    // Triangle in h of period 2, 1 at even h and 0 at odd h: p 1.5 gives h 1, t 0
                    // and v -1.
                    const float t = std::fabs (h - 2 * std::floor (h * 0.5f) - 1);
                    v = 2 * smooth (t) - 1;
                }
            }
            dst[i] = v * env;
            pos = (env > 0) ? pos + 1 : idle_pos;
        }
        break;

    case Type_SAW:
        for (int i = 0; i < nbr_spl; ++i)
        {
            // q counts cycles of 2 L, so the envelope ends at q 25, the same p 50 as the sine.
            const float q = pos * inc * 0.5f;
            const float env = a * std::max (0.0f, 1 - 0.04f * q);
            dst[i] = (env > 0) ? ((q - std::floor (q)) * 2 - 1) * env : 0.0f;
            pos = (env > 0) ? pos + 1 : idle_pos;
        }
        break;

    default:
        dsp::mix::generic_kernels.clear (dst, nbr_spl);
        break;
    }
    phase = pos;
}

} // namespace mfx::pi::distpwm2
