/*
 * Implements the shifter's set-up and audio path. set_sample_freq sizes the five work vectors and
 * clears all state, and set_freq derives the oscillator step and both channels' pre-filter
 * coefficients. process_block generates one oscillator block for all channels, then runs each
 * channel through its high-pass, its 90-degree network and the final sine/cosine mix. The network
 * coefficients are designed once, in the constructor, and do not depend on the sample rate.
 */
#include "mfx/pi/cdsp/FreqShift.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::cdsp
{

FreqShift::FreqShift()
{
    dsp::iir::HalfBandDesigner::derive_coefs (coef_arr_, nbr_coefs, transition);
    for (auto& c : aligned_->chn)
        c.net.set_coefs (coef_arr_);
}

void FreqShift::set_sample_freq (double sample_freq, int max_block_len, int& latency)
{
    sample_freq_ = sample_freq;
    inv_fs_ = float (1.0 / sample_freq);
    // The oscillator writes whole groups of four samples.
    const auto len = std::size_t ((std::max (max_block_len, 0) + 3) & ~3);
    for (Buffer* b : {&buf_cos_, &buf_sin_, &buf_hpf_, &buf_out1_, &buf_out0_})
        b->resize (len, 0.0f);
    // The frequency argument is normalised to the sample rate, 1000 / 48000 at 48 kHz; the rounded
    // result goes out as latency.
    const double delay =
        dsp::iir::HalfBandDesigner::phase_delay_at (coef_arr_, nbr_coefs, 1000.0 / sample_freq, 1);
    latency = int (std::lround (delay));
    clear_buffers();
}

void FreqShift::set_freq (float freq) noexcept
{
    freq_ = freq;
    update();
}

void FreqShift::update() noexcept
{
    Aligned& a = *aligned_;
    // Radians per sample: 100 Hz at 48 kHz gives 2π·100 / 48000 ≈ 0.0131; a negative shift gives a
    // negative step.
    step_ = float (double (freq_) * (2 * M_PI) / sample_freq_);
    a.osc.set_step (double (step_));

    // Butterworth high-pass below the shifted band, so that nothing folds through 0 Hz.
    const float fc = std::max (20.0f, -freq_);
    const float k = dsp::iir::approx_cot_pi (fc * inv_fs_);
    const float k2 = k * k;
    constexpr float sq2 = 1.4142135f;
    const float inv_d = dsp::rcp_nr (k2 + sq2 * k + 1);
    for (auto& c : a.chn)
    {
        c.hpf.b[0] = k2 * inv_d;
        c.hpf.b[1] = -2 * k2 * inv_d;
        c.hpf.b[2] = k2 * inv_d;
        c.hpf.a[1] = 2 * (1 - k2) * inv_d;
        c.hpf.a[2] = (k2 - sq2 * k + 1) * inv_d;
    }
}

void FreqShift::clear_buffers() noexcept
{
    Aligned& a = *aligned_;
    for (auto& c : a.chn)
    {
        c.hpf.clear_buffers();
        c.net.clear_buffers();
    }
    a.osc.reset();
}

void FreqShift::gen_quadrature_osc (float cos_arr[], float sin_arr[], int nbr_spl) noexcept
{
    dsp::osc::QuadOsc4& o = aligned_->osc;
    const auto rotate = [&o] (float c[4], float s[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            float x = c[k];
            float y = s[k];
            x -= o.step_t[k] * y;
            y += o.step_s[k] * x;
            x -= o.step_t[k] * y;
            c[k] = x;
            s[k] = y;
        }
    };
    // The lanes hold four consecutive samples, so each rotate call moves the whole group four
    // samples on.
    int pos = 0;
    for (; pos + 4 <= nbr_spl; pos += 4)
    {
        for (int k = 0; k < 4; ++k)
        {
            cos_arr[pos + k] = o.cos[k];
            sin_arr[pos + k] = o.sin[k];
        }
        rotate (o.cos, o.sin);
    }
    const int rem = nbr_spl - pos;
    if (rem > 0)
    {
        for (int k = 0; k < rem; ++k)
        {
            cos_arr[pos + k] = o.cos[k];
            sin_arr[pos + k] = o.sin[k];
        }
        // Lane k takes the sample rem places further on: an old lane, or a lane of the next
        // group of four.
        float nc[4];
        float ns[4];
        std::copy_n (o.cos, 4, nc);
        std::copy_n (o.sin, 4, ns);
        rotate (nc, ns);
        for (int k = 0; k < 4; ++k)
        {
            // Example with nbr_spl 6: rem is 2, so lanes 2 and 3 move down to 0 and 1, and lanes 0
            // and 1 of the rotated copy fill lanes 2 and 3.
            const int src = k + rem;
            o.cos[k] = (src < 4) ? o.cos[src] : nc[src - 4];
            o.sin[k] = (src < 4) ? o.sin[src] : ns[src - 4];
        }
    }
}

void FreqShift::process_block (float* const dst_arr[], const float* const src_arr[], int nbr_spl,
                               int nbr_chn) noexcept
{
    if (nbr_spl < 1)
        return;
    // Generated once per block, before the channel loop, so every channel is mixed with the same
    // phase.
    gen_quadrature_osc (buf_cos_.data(), buf_sin_.data(), nbr_spl);
    // Channels beyond max_nbr_chn are left unwritten.
    for (int c = 0; c < std::min (nbr_chn, max_nbr_chn); ++c)
    {
        auto& chn = aligned_->chn[c];
        chn.hpf.process_block (buf_hpf_.data(), src_arr[c], nbr_spl);
        chn.net.process_block (buf_out0_.data(), buf_out1_.data(), buf_hpf_.data(), nbr_spl);
        float* dst = dst_arr[c];
        for (int i = 0; i < nbr_spl; ++i)
            dst[i] = buf_sin_[std::size_t (i)] * buf_out0_[std::size_t (i)] +
                     buf_cos_[std::size_t (i)] * buf_out1_[std::size_t (i)];
    }
}

} // namespace mfx::pi::cdsp
