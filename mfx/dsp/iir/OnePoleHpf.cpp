/*
 * First-order high-pass filter. The setters store the rate or the cut-off and recompute b0, b1 and
 * a1 from the warping factor. process_block runs the difference equation and carries the last
 * input and output across blocks in mem_x and mem_y. clear_buffers resets those memories.
 */
#include "mfx/dsp/iir/OnePoleHpf.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

namespace mfx::dsp::iir
{

void OnePoleHpf::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    inv_fs = float (1.0 / fs);
    update_coefs();
}

void OnePoleHpf::set_freq (float f) noexcept
{
    freq = f;
    if (sample_freq > 0.0f)
    {
        update_coefs();
    }
}

void OnePoleHpf::update_coefs() noexcept
{
    // k = cot (pi f / fs). Example: f = fs / 4 gives x = 0.25 and k close to 1, so b0 is about 0.5
    // and a1 about 0, which is -3 dB at the cut-off.
    const float k = approx_cot_pi (freq * inv_fs);
    const float inv_den = rcp_nr (1.0f + k);
    b0 = k * inv_den;
    // A zero at DC: b1 = -b0, so a constant input decays to 0.
    b1 = -b0;
    a1 = (1.0f - k) * inv_den;
}

void OnePoleHpf::clear_buffers() noexcept
{
    mem_x = 0.0f;
    mem_y = 0.0f;
}

void OnePoleHpf::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float x1 = mem_x;
    float y1 = mem_y;
    // The state is held in locals, so dst == src works: each input is read before its output is
    // written.
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const float x = src[pos];
        const float y = b0 * x + b1 * x1 - a1 * y1;
        dst[pos] = y;
        x1 = x;
        y1 = y;
    }
    mem_x = x1;
    mem_y = y1;
}

} // namespace mfx::dsp::iir
