/*
 * Implements one flanger/chorus channel. In each chunk, every active voice ticks its LFO, turns
 * the LFO value into a delay through the shape curve, the depth and the centre time, and reads its
 * tap from the line. The taps are summed with a common gain. Voice 0's tap, scaled by a feedback
 * gain that ramps across the block, is added to the source and written back into the line. The
 * setters store values and recompute the lengths and curve constants that process_block reads.
 */
#include "mfx/pi/flancho/FlanchoChn.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx::pi::flancho
{

namespace
{

using Lfo = dsp::ctrl::lfo::LfoModule;

double frac (double x) noexcept
{
    return x - std::floor (x);
}

// The bending curve of the LFO shape: w(0) = 0 with slope 1, w(17) = 1, odd.
double warp (double x) noexcept
{
    constexpr double a = 1.0625;
    constexpr double a2 = 1.12890625; // a^2
    // With a^2 = 1.12890625, w(0) = a - a^2 / a = 0, and w approaches a as x grows; the negative
    // branch mirrors this.
    return (x >= 0) ? a - a2 / (x + a) : -a - a2 / (x - a);
}

constexpr double hpf_freq = 80;

} // namespace

FlanchoChn::FlanchoChn (dsp::rspl::InterpolatorInterface& interp, float* rd_buf, int rd_len,
                        float* voice_buf, int voice_len)
    : rd_buf_ (rd_buf), rd_len_ (rd_len), voice_buf_ (voice_buf), voice_len_ (voice_len)
{
    dsp::mix::ensure_generic_setup();
    line_.set_max_delay_time (max_delay_time);
    line_.set_interpolator (interp);
    line_.set_sample_freq (sample_freq_);

    double ofs = 2;
    for (auto& v : voice_arr_)
    {
        v.reader.attach_line (line_);
        v.reader.set_scratch (rd_buf, rd_len);
        v.reader.set_rate_range (-4, 4);
        v.reader.use_linear_crossfade();
        v.phase_ofs = ofs;
        // Voice offsets are 2, 10/7, 50/49 and 250/343; taken modulo 1, these are about 0, 0.43,
        // 0.02 and 0.73 periods.
        ofs *= 5.0 / 7.0;
    }
    set_shape (0);
    update_chunk_len();
    update_tick_len();
}

void FlanchoChn::set_sample_freq (double fs, bool fast, dsp::rspl::InterpolatorInterface& interp)
{
    sample_freq_ = fs;

    // The storage is the ring plus the interpolator's guard, resized to each combination in
    // turn. Taking the smaller one first on the way (the shorter interpolator on the way up,
    // the lower rate on the way down) keeps every intermediate size within the largest one
    // prepared, so switching between prepared rates never allocates.
    if (fs > line_.get_sample_freq())
    {
        line_.set_interpolator (interp);
        line_.set_sample_freq (fs);
    }
    else
    {
        line_.set_sample_freq (fs);
        line_.set_interpolator (interp);
    }

    float b0 = 1;
    float a1 = 0;
    // Both branches give a first-order high-pass at hpf_freq by the bilinear transform. At 44100
    // Hz, k is about 175.5, b0 about 0.9943 and a1 about -0.9887.
    if (fast)
    {
        const float k = dsp::iir::approx_cot_pi (float (hpf_freq / fs));
        const float r = dsp::rcp_nr (1 + k);
        b0 = k * r;
        a1 = (1 - k) * r;
    }
    else
    {
        const double k = 1.0 / std::tan (M_PI * hpf_freq / fs);
        b0 = float (k / (1 + k));
        a1 = float ((1 - k) / (1 + k));
    }

    for (auto& v : voice_arr_)
    {
        v.lfo.set_sample_freq (fs);
        v.b0 = b0;
        v.b1 = -b0;
        v.a1 = a1;
        v.x1 = 0;
        v.y1 = 0;
        v.reader.clamp_delay_times();
    }
    update_chunk_len();
    update_tick_len();
}

void FlanchoChn::set_speed (double hz) noexcept
{
    period_ = 1.0 / hz;
    for (auto& v : voice_arr_)
        v.lfo.set_period (period_);
    update_tick_len();
}

void FlanchoChn::set_delay (double t) noexcept
{
    dly_time_ = t;
    update_chunk_len();
}

void FlanchoChn::set_depth (double depth) noexcept
{
    depth_ = depth;
    update_chunk_len();
}

void FlanchoChn::set_feedback (double fdbk) noexcept
{
    fdbk_tgt_ = fdbk;
}

void FlanchoChn::apply_waveform (Voice& v) const noexcept
{
    int type = Lfo::Type_SINE;
    bool inv = false;
    double chaos = 0;
    switch (waveform_)
    {
    case 1:
        type = Lfo::Type_VARISLOPE;
        break;
    case 2:
        type = Lfo::Type_PARABOLA;
        break;
    case 3:
        type = Lfo::Type_PARABOLA;
        inv = true;
        break;
    case 4:
        type = Lfo::Type_SAW;
        break;
    case 5:
        type = Lfo::Type_SAW;
        inv = true;
        break;
    case 6:
        chaos = 0.3125;
        break;
    default:
        break;
    }
    v.lfo.select_type (type);
    v.lfo.set_sign (inv);
    v.lfo.set_chaos (chaos);
}

void FlanchoChn::set_waveform (int wf) noexcept
{
    waveform_ = wf;
    for (auto& v : voice_arr_)
        apply_waveform (v);
    update_variation();
}

void FlanchoChn::update_variation() noexcept
{
    // Only the triangle uses variation: shape -1, 0 and 1 give 0, 0.5 and 1.
    if (waveform_ != 1)
        return;
    for (auto& v : voice_arr_)
    {
        v.lfo.set_variation (0, (shape_ + 1) * 0.5);
        v.lfo.set_variation (1, 0);
    }
}

void FlanchoChn::set_shape (double s) noexcept
{
    shape_ = s;
    update_variation();

    // The LFO range [-1, 1] goes onto [lo, hi], through the bending curve and back onto
    // [-1, 1]; a positive shape stretches the upper end far into the curve's knee.
    const double sp = std::max (s, 0.0);
    const double sn = std::max (-s, 0.0);
    // At s = 0 the range is plus or minus 1/64, where the curve is almost straight. At s = 1, hi =
    // 16.984375 + 0.015625 = 17, where w(17) = 1.
    const double hi = (0.875 * sp * sp + 0.125) * sp * 16.984375 + 0.015625;
    const double lo = -0.015625 - (0.875 * sn * sn + 0.125) * sn * 16.984375;
    warp_in_scale_ = (hi - lo) * 0.5;
    warp_in_ofs_ = lo + warp_in_scale_;
    // Chosen so that l = -1 and l = 1 land back on -1 and 1 after the curve.
    warp_out_scale_ = 2 / (warp (hi) - warp (lo));
    warp_out_ofs_ = -1 - warp_out_scale_ * warp (lo);
}

void FlanchoChn::set_mix_mode (bool sub_flag) noexcept
{
    sub_flag_ = sub_flag;
}

void FlanchoChn::set_nbr_voices (int n) noexcept
{
    n = std::clamp (n, 1, nbr_voices);
    if (n > nbr_voices_)
    {
        const Voice& v0 = voice_arr_[0];
        // base is the channel's common phase: voice 0's phase with its own offset and the
        // channel's offset removed.
        const double base = frac (v0.lfo.get_phase() - v0.phase_ofs - phase_ofs_);
        for (int k = nbr_voices_; k < n; ++k)
        {
            Voice& v = voice_arr_[std::size_t (k)];
            apply_waveform (v);
            v.lfo.set_period (period_);
            v.lfo.set_phase (frac (base + phase_ofs_ + v.phase_ofs));
            v.reader.clamp_delay_times();
        }
        update_variation();
    }
    nbr_voices_ = n;
    // One voice gives 1; four voices give sqrt(0.4), about 0.63.
    voice_gain_ = double (std::sqrt (2.0f / float (n + 1)));
}

void FlanchoChn::set_phase_offset (double p) noexcept
{
    // Only the difference to the previous offset is applied, so each LFO keeps its running phase.
    const double dif = p - phase_ofs_;
    for (auto& v : voice_arr_)
        v.lfo.set_phase (frac (v.lfo.get_phase() + dif));
    phase_ofs_ = p;
}

void FlanchoChn::set_phase_set (double p) noexcept
{
    for (auto& v : voice_arr_)
        v.lfo.set_phase (frac (p + phase_ofs_ + v.phase_ofs));
}

double FlanchoChn::compute_delay (int k) const noexcept
{
    double l = voice_arr_[std::size_t (k)].lfo.get_val();
    if (waveform_ != 1)
        l = warp_out_scale_ * warp (l * warp_in_scale_ + warp_in_ofs_) + warp_out_ofs_;
    // For example, with depth 0.5 and a centre of 0.004 s, l = 1 gives 0.006 s and l = -1 gives
    // 0.002 s. The result never goes below the line's minimum.
    const double d = (l * depth_ + 1) * dly_time_;
    return std::max (d, line_.get_min_delay_time());
}

void FlanchoChn::clear_buffers() noexcept
{
    line_.clear_buffers();
    // All four voices, active or not, so voices that join later start clean.
    for (int k = 0; k < nbr_voices; ++k)
    {
        Voice& v = voice_arr_[std::size_t (k)];
        const double ph = v.lfo.get_phase();
        v.lfo.clear_buffers();
        v.lfo.set_phase (ph);
        // Moves the reader straight to the LFO's current delay, with no glide.
        v.reader.set_delay_time (compute_delay (k), 0);
        v.reader.clear_buffers();
        v.x1 = 0;
        v.y1 = 0;
    }
    // The feedback ramp is dropped, so the next block runs at the target gain throughout.
    fdbk_beg_ = fdbk_tgt_;
}

void FlanchoChn::update_chunk_len() noexcept
{
    // The shortest delay the sweep reaches. Each chunk is read from the line before it is written,
    // so a chunk may not outlast that delay.
    const double dly_min = std::max (line_.get_min_delay_time(), (1 - depth_) * dly_time_);
    // At the line's minimum delay the estimate is one sample, and its rounding can bring it
    // just below: a chunk of 0 samples would never advance.
    max_chunk_len_ =
        std::clamp (line_.estimate_max_block_len (dly_min), 1, std::max (int (voice_len_), 1));
}

void FlanchoChn::update_tick_len() noexcept
{
    // A 64th of the period in samples, clamped to 2..256. At 44100 Hz, 5 Hz gives 0.2 * 44100 / 64
    // = 137.8, rounded to 138; 0.5 Hz gives 1378, which is held at 256.
    const float t = float (period_) * float (sample_freq_) * 0.015625f;
    tick_len_ = std::clamp (int (std::lround (t)), 2, 256);
}

void FlanchoChn::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    assert (voice_buf_ != nullptr);
    const auto& kern = dsp::mix::generic_kernels;
    const float g = sub_flag_ ? -float (voice_gain_) : float (voice_gain_);
    double fb0 = fdbk_beg_;
    // Feedback ramps linearly over the block. For example, going from 0 to 0.5 over 64 samples is
    // 0.0078125 per sample, so a 16-sample chunk runs from 0 to 0.125.
    const double step = (nbr_spl > 0) ? (fdbk_tgt_ - fb0) / nbr_spl : 0.0;
    // Chunks end at the next LFO tick and never outlast the shortest swept delay.
    const int chunk_max = std::min (max_chunk_len_, tick_len_);

    for (int pos = 0; pos < nbr_spl;)
    {
        const int len = std::min (nbr_spl - pos, chunk_max);
        const double fb1 = fb0 + len * step;
        float* const d = dst + pos;

        // The highest voice goes first: it overwrites d and the others add to it, so voice 0 is
        // read last.
        for (int k = nbr_voices_ - 1; k >= 0; --k)
        {
            Voice& v = voice_arr_[std::size_t (k)];
            v.lfo.tick (len);
            v.reader.set_delay_time_queued (compute_delay (k), len);
            v.reader.read_block (voice_buf_, len);
            if (k == nbr_voices_ - 1)
                kern.copy_1_1_v (d, voice_buf_, len, g);
            else
                kern.mix_1_1_v (d, voice_buf_, len, g);
        }

        // voice_buf_ holds voice 0's tap.
        Voice& v0 = voice_arr_[0];
        if (len == 1)
        {
            // For a single-sample chunk, voice 0's tap is scaled by fb0 and passed through its
            // high-pass before being added to the source.
            const float x = voice_buf_[0] * float (fb0);
            const float y = v0.b0 * x + v0.b1 * v0.x1 - v0.a1 * v0.y1;
            v0.x1 = x;
            v0.y1 = y;
            line_.write_sample (y + src[pos]);
        }
        else
        {
            kern.scale_1_vlrauto (voice_buf_, len, float (fb0), float (fb1));
            kern.mix_1_1 (voice_buf_, src + pos, len);
            line_.write_block (voice_buf_, len);
        }
        fb0 = fb1;
        pos += len;
    }
    fdbk_beg_ = fdbk_tgt_;
}

} // namespace mfx::pi::flancho
