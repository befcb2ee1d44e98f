/*
 * Runs one distortion stage on each channel given. The source is high-passed into a work buffer,
 * and its rectified, low-passed envelope is kept in the destination. Bias times that envelope is
 * added and the drive gain applied, then the signal is upsampled four times, shaped, downsampled,
 * scaled by the compensation gain and low-passed into the destination. Drive, compensation and
 * bias ramp from the previous block's values. reset must come first: it sizes the buffers, sets
 * the rate the filter setters wait for and returns the resampler delay.
 */
#include "mfx/pi/dist2/Stage.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/cdsp/ShaperBag.h"
#include "mfx/pi/cdsp/ShaperSwitch.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist2
{

namespace
{

// Butterworth terms from k = cot (pi w): at w = 0.25, k = 1 gives g ≈ 0.2929, a1 = 0 and a2 ≈
// 0.1716, so the low-pass DC gain 4g / (1 + a1 + a2) is 1.
struct ButterK
{
    explicit ButterK (float w) noexcept : k (dsp::iir::approx_cot_pi (w)), k2 (k * k)
    {
        const float inv_d = 1.0f / (k2 + 1.4142135f * k + 1.0f);
        a1 = 2.0f * (1.0f - k2) * inv_d;
        a2 = (k2 - 1.4142135f * k + 1.0f) * inv_d;
        g = inv_d;
        Stage::keep_stable (a1, a2);
    }
    float k;
    float k2;
    float a1;
    float a2;
    float g;
};

} // namespace

Stage::Stage() : bag_ (&cdsp::ShaperBag::use())
{
    dsp::mix::setup_aligned (dsp::mix::ensure_aligned_setup());
}

double Stage::reset (double fs, int max_block_len)
{
    rate_ = float (fs);
    inv_rate_ = float (1.0 / fs);
    // over_ holds four times the rounded length because the shaper runs at four times the rate.
    const int n = (std::max (max_block_len, 1) + 3) & ~3;
    work_.assign (std::size_t (n), 0.0f);
    over_.assign (std::size_t (n) * 4, 0.0f);
    for (auto& chn : chn_arr_)
    {
        chn.set_shaper_rate (4 * fs, slew_rate);
    }
    // The effect's forced update sets the corners again; doing it here too keeps a stage that
    // runs on its own from starting with stale coefficients.
    update_filters();
    clear_buffers();

    return dsp::iir::use_half_band_light().get_round_trip_delay (latency_freq, fs);
}

void Stage::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.clear_buffers();
    }
    first_block_ = true;
}

void Stage::set_hpf_freq (float f) noexcept
{
    hpf_freq_ = f;
    // Before reset the rate is 0 and the cutoff is only stored; reset's update_filters designs it.
    if (rate_ > 0)
    {
        for (auto& chn : chn_arr_)
        {
            design_hpf (chn.hpf, hpf_freq_, inv_rate_);
        }
    }
}

void Stage::set_lpf_freq (float f) noexcept
{
    lpf_freq_ = f;
    if (rate_ > 0)
    {
        for (auto& chn : chn_arr_)
        {
            design_lpf (chn.lpf, lpf_freq_, inv_rate_);
        }
    }
}

void Stage::set_gain (float g) noexcept
{
    gain8_ = 8 * g;
    // E.g. g = 0.1 gives drive 0.8 and compensation 1.25; g = 10 gives 80 and 0.125.
    gain_comp_ = ((g < 1) ? 1 / g : 1.0f) * 0.125f;
}

void Stage::set_bias (float b) noexcept
{
    bias2_ = 2 * b;
}

void Stage::update_filters() noexcept
{
    for (auto& chn : chn_arr_)
    {
        design_hpf (chn.hpf, hpf_freq_, inv_rate_);
        design_lpf (chn.lpf, lpf_freq_, inv_rate_);
        design_lpf (chn.env_lpf, env_freq, inv_rate_);
    }
}

void Stage::keep_stable (float& a1, float& a2) noexcept
{
    // The stability triangle: |a2| < 1 and |a1| < 1 + a2, checked on the exact float values.
    if (a2 >= 1.0f)
    {
        a2 = std::nextafter (1.0f, 0.0f);
    }
    // Checked in double since 1 + a2 may not fit a float; float (lim) can round above lim, so m
    // steps down until it is below lim, e.g. a2 = 0.5 with a1 = -1.6 gives a1 just above -1.5.
    const double lim = 1.0 + double (a2);
    if (std::abs (double (a1)) >= lim)
    {
        float m = float (lim);
        while (double (m) >= lim)
        {
            m = std::nextafter (m, 0.0f);
        }
        a1 = std::copysign (m, a1);
    }
}

void Stage::design_lpf (dsp::iir::Biquad& bq, float f, float inv_rate) noexcept
{
    const ButterK bk (f * inv_rate);
    bq.b[0] = bk.g;
    bq.b[1] = 2 * bk.g;
    bq.b[2] = bk.g;
    bq.a[1] = bk.a1;
    bq.a[2] = bk.a2;
}

void Stage::design_hpf (dsp::iir::Biquad& bq, float f, float inv_rate) noexcept
{
    const ButterK bk (f * inv_rate);
    bq.b[0] = bk.k2 * bk.g;
    bq.b[1] = -2 * bk.k2 * bk.g;
    bq.b[2] = bk.k2 * bk.g;
    bq.a[1] = bk.a1;
    bq.a[2] = bk.a2;
}

void Stage::process_block (float* const dst[], const float* const src[], int nbr_spl,
                           int nbr_chn) noexcept
{
    // After a clear the ramps start at the current values rather than at values from before it.
    if (first_block_)
    {
        gain8_old_ = gain8_;
        gain_comp_old_ = gain_comp_;
        bias2_old_ = bias2_;
        first_block_ = false;
    }

    const auto& mix = dsp::mix::aligned_kernels;
    float* const work = work_.data();
    float* const over = over_.data();
    const int nbr_over = nbr_spl * 4;
    for (int c = 0; c < nbr_chn; ++c)
    {
        StageChn& chn = chn_arr_[std::size_t (c)];
        float* const d = dst[c];

        chn.hpf.process_block (work, src[c], nbr_spl);
        // The destination serves as envelope scratch until the final low-pass overwrites it.
        for (int i = 0; i < nbr_spl; ++i)
        {
            d[i] = std::abs (work[i]);
        }
        chn.env_lpf.process_block (d, d, nbr_spl);
        mix.mix_1_1_vlrauto (work, d, nbr_spl, bias2_old_, bias2_);
        mix.scale_1_vlrauto (work, nbr_spl, gain8_old_, gain8_);

        chn.us.process_block (over, work, nbr_spl);
        shape (chn, type_, over, nbr_over);
        chn.ds.process_block (work, over, nbr_spl);

        mix.scale_1_vlrauto (work, nbr_spl, gain_comp_old_, gain_comp_);
        chn.lpf.process_block (d, work, nbr_spl);
    }

    // Advanced only after every channel, so all channels share one ramp.
    gain8_old_ = gain8_;
    gain_comp_old_ = gain_comp_;
    bias2_old_ = bias2_;
}

void Stage::shape (StageChn& chn, int type, float buf[], int nbr_spl) noexcept
{
    if (nbr_spl < 1)
    {
        return;
    }
    // Types with per-channel state use the channel's own shaper; 18 runs atan before the random
    // walk and 22 runs the bounce before tanh.
    switch (type)
    {
    case 0:
        cdsp::ShaperBag::ShaperAsinh::process_block (buf, buf, nbr_spl);
        break;
    case 12:
        chn.slew.process_block (buf, buf, nbr_spl);
        break;
    case 14:
        chn.porridge.process_block (buf, buf, nbr_spl);
        break;
    case 17:
        chn.attract.process_block (buf, buf, nbr_spl);
        break;
    case 18:
        cdsp::ShaperBag::ShaperAtan::process_block (buf, buf, nbr_spl);
        chn.rand_walk.process_block (buf, buf, nbr_spl);
        break;
    case 22:
        chn.bounce.process_block (buf, buf, nbr_spl);
        cdsp::ShaperBag::ShaperTanh::process_block (buf, buf, nbr_spl);
        break;
    default:
        // The other types keep no state and are the shaper switch's, whose numbering lacks
        // the slew-rate type: from 13 on it is one lower.
        if (type >= 1 && type < nbr_types)
        {
            // E.g. 13 becomes 12 and 29 becomes 28; a type outside 1 to nbr_types - 1 leaves the
            // buffer unchanged.
            cdsp::ShaperSwitch::process_stateless ((type < 12) ? type : type - 1, buf, buf,
                                                   nbr_spl);
        }
        break;
    }
}

} // namespace mfx::pi::dist2
