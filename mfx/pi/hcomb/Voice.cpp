#include "mfx/pi/hcomb/Voice.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

namespace
{

// Loop limiter: level 0.125 on the running RMS, about 30 ms of smoothing.
constexpr float limiter_level = 0.125f;

} // namespace

Voice::Voice()
{
    dsp::mix::ensure_generic_setup();
}

void Voice::reset (float sample_freq_new, int max_block_len_new, float* buf)
{
    sample_freq = sample_freq_new;
    max_block_len = max_block_len_new;
    shared_buf = buf;
    inv_fs = 1 / sample_freq;

    const float lim_coef = std::min (1.0f, 1 / (0.03f * sample_freq + 0.501f));
    for (Comb& comb : comb_arr)
    {
        comb.sample_freq = sample_freq;
        comb.freq_min = freq_min;
        comb.update_max_delay();
        comb.limiter.set_threshold (limiter_level);
        comb.limiter.coef = lim_coef;
    }

    update_pitch();
    update_filter();
    for (Comb& comb : comb_arr)
    {
        comb.gain = fb;
        comb.freq = freq;
        comb.update_delay();
    }
    clear_buffers();
}

void Voice::update_pitch() noexcept
{
    float f = 440 * dsp::fast_exp2 ((pitch - 69) * (1.0f / 12));
    if (negative)
        f *= 2;
    freq = std::clamp (f, freq_min, freq_max);

    // Loop gain that lets a recirculating impulse fall by 2^-10 (about 60 dB) within the
    // duration.
    const float g = dsp::fast_exp2 (std::max (-10.0f, -10 / (freq * duration)));
    fb = negative ? -g : g;

    // Strong feedback raises the level of the loop: take the input down with it.
    const float s = std::sqrt (1 - g * g);
    in_gain = (1 - s) * 0.09375f + s;
    pitch_dirty = false;
}

Voice::FilterCoefs Voice::compute_filter (float f, float r, float d, float ifs) noexcept
{
    const float t = dsp::fast_exp2 (-2 * r * r); // 1 / Q of the peak
    const float d2 = d * d;
    const float o = 1 - d2 * d2;
    const float a = std::min (1.0f, std::sqrt (t * std::sqrt (2 / (o * o + 1))));

    const float k = dsp::iir::approx_cot_pi (f * ifs);
    const float k2 = k * k;

    FilterCoefs c;
    // Peak: a (s^2 + s + 1) / (s^2 + t s + 1).
    const float inv_d = dsp::rcp_nr (k2 + t * k + 1);
    c.b[0] = a * (k2 + k + 1) * inv_d;
    c.b[1] = 2 * a * (1 - k2) * inv_d;
    c.b[2] = a * (k2 - k + 1) * inv_d;
    c.a[0] = 1;
    c.a[1] = 2 * (1 - k2) * inv_d;
    c.a[2] = (k2 - t * k + 1) * inv_d;

    // Damping shelf: (o s + 1) / (s + 1).
    const float inv_s = dsp::rcp_nr (1 + k);
    c.e0 = (1 + o * k) * inv_s;
    c.e1 = (1 - o * k) * inv_s;
    c.f1 = (1 - k) * inv_s;
    return c;
}

void Voice::set_filter_coefs (const FilterCoefs& c) noexcept
{
    for (Comb& comb : comb_arr)
    {
        for (int i = 0; i < 3; ++i)
        {
            comb.filter.b[i] = c.b[i];
            comb.filter.a[i] = c.a[i];
        }
        comb.one_pole.b0 = c.e0;
        comb.one_pole.b1 = c.e1;
        comb.one_pole.a1 = c.f1;
    }
}

void Voice::update_filter() noexcept
{
    set_filter_coefs (compute_filter (flt_freq, flt_reso, flt_damp, inv_fs));
    filter_dirty = false;
}

void Voice::process_block (float* const scratch[], const float* const src[], int nbr_chn_proc,
                           int nbr_spl) noexcept
{
    if (pitch_dirty)
        update_pitch();
    if (filter_dirty)
        update_filter();

    const auto& k = dsp::mix::generic_kernels;
    const bool glide = (fb != fb_old || freq != freq_old);
    const float inv_len = 1.0f / float (nbr_spl);
    for (int c = 0; c < nbr_chn_proc; ++c)
    {
        k.copy_1_1_vlrauto (shared_buf, src[c], nbr_spl, in_gain_old, in_gain);
        Comb& comb = comb_arr[std::size_t (c)];
        float* const dst = scratch[c];
        if (! glide)
        {
            comb.process_block (dst, shared_buf, nbr_spl);
        }
        else
        {
            // Gain and delay length move linearly over the block, sample by sample.
            Comb::Ramp r;
            r.gain_val = comb.gain;
            r.gain_step = (fb - comb.gain) * inv_len;
            r.period_val = comb.period;
            r.period_step = (sample_freq / freq + 1 - comb.period) * inv_len;
            for (int i = 0; i < nbr_spl; ++i)
                dst[i] = comb.process_block_delay_change (r, shared_buf[i]);
            comb.freq = freq;
            comb.gain = fb;
            comb.update_delay();
        }
    }
    in_gain_old = in_gain;
    fb_old = fb;
    freq_old = freq;

    out_gain_beg = out_gain;
    if (ramp_left > 0)
    {
        ramp_left -= nbr_spl;
        out_gain += float (nbr_spl) * out_gain_step;
        if (ramp_left <= 0)
        {
            ramp_left = 0;
            out_gain = out_gain_tgt;
            out_gain_step = 0;
        }
    }
}

void Voice::clear_buffers() noexcept
{
    for (Comb& comb : comb_arr)
    {
        comb.clear_delay();
        comb.filter.clear_buffers();
        comb.one_pole.clear_buffers();
        comb.limiter.clear_buffers();
    }
    in_gain_old = in_gain;
    fb_old = fb;
    freq_old = freq;
    out_gain_beg = out_gain_tgt;
    out_gain = out_gain_tgt;
    ramp_left = 0;
    out_gain_step = 0;
}

void Voice::set_out_gain (float target) noexcept
{
    out_gain_tgt = target;
    ramp_left = ramp_len;
    out_gain_step = (target - out_gain) * ramp_inv_len;
}

} // namespace mfx::pi::hcomb
