/*
 * Implements one delay channel. The line stores what is written, the reader attached to it
 * produces the delayed signal and cross-fades when the delay changes, and a double-precision
 * biquad band-filters what is read. Within a chunk, read_block() comes before write_block(). The
 * write path builds its sum in the external scratch that the reader's cross-fades also use. The
 * chunk limit depends on the scratch length and the delay time, and is recomputed when either
 * changes.
 */
#include "mfx/pi/dly1/DelayChn.h"

#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx::pi::dly1
{

DelayChn::DelayChn()
{
    // No storage yet: the line's storage has no rate until set_sample_freq().
    line_.set_max_delay_time (max_delay_time);
    reader_.attach_line (line_);
    reader_.set_rate_range (-4, 4);
    reader_.use_linear_crossfade();
    dsp::mix::ensure_generic_setup();
}

void DelayChn::set_sample_freq (double fs)
{
    sample_freq_ = fs;
    line_.set_sample_freq (fs);
}

void DelayChn::set_band (double lo, double hi) noexcept
{
    freq_lo_ = lo;
    freq_hi_ = hi;
    update_filter();
}

void DelayChn::update_filter() noexcept
{
    // A first-order high-pass at lo times a first-order low-pass at hi, normalised at their
    // geometric centre, with unity gain between the corners. The corners are warped exactly;
    // only the centre goes through the fast cotangent.
    const double fs = sample_freq_;
    // rl and rh are the corners' prewarped tangents divided by the centre's, so with k = cot(pi fc
    // / fs) the bilinear transform places s = 1 on fc and s = rl and rh exactly on lo and hi.
    const double fc = std::sqrt (freq_lo_ * freq_hi_);
    const double tc = std::tan (M_PI * fc / fs);
    const double rl = std::tan (M_PI * freq_lo_ / fs) / tc;
    const double rh = std::tan (M_PI * freq_hi_ / fs) / tc;
    const double rlh = rl * rh;

    // Prototype (s / rl) / ((1 + s / rl)(1 + s / rh)), expanded.
    const double s_b[3] = {0, 1 / rl, 0};
    const double s_a[3] = {1, (rl + rh) / rlh, 1 / rlh};
    const double k = dsp::iir::approx_cot_pi_dbl (fc / fs);
    dsp::iir::BilinearXform::xform_2nd_order (filter_.b, filter_.a, s_b, s_a, k);
}

void DelayChn::set_interpolator (dsp::rspl::InterpolatorInterface& interp, float* tmp_buf,
                                 int tmp_len)
{
    tmp_buf_ = tmp_buf;
    tmp_len_ = tmp_len;
    line_.set_interpolator (interp);
    reader_.set_scratch (tmp_buf, tmp_len);
    update_max_block_len();
}

void DelayChn::set_delay_time (double t) noexcept
{
    dly_time_ = t;
    reader_.set_delay_time_queued (t, 0);
    update_max_block_len();
}

void DelayChn::update_max_block_len() noexcept
{
    max_block_len_ = std::min (int (tmp_len_), line_.estimate_max_block_len (dly_time_));
}

void DelayChn::clear_buffers() noexcept
{
    line_.clear_buffers();
    reader_.clear_buffers();
    filter_.clear_buffers();
}

void DelayChn::read_block (float* dst, int nbr_spl) noexcept
{
    reader_.read_block (dst, nbr_spl);
    // The filter runs in place on the read samples, so feedback the caller takes from dst is
    // filtered on every trip round the loop.
    filter_.process_block (dst, dst, nbr_spl);
}

void DelayChn::write_block (const float* src, const float* fdbk, float gain_beg, float gain_end,
                            int nbr_spl) noexcept
{
    assert (nbr_spl <= tmp_len_);
    const auto& kern = dsp::mix::generic_kernels;
    // The sum is built in the scratch because src is const, hence the limit of tmp_len_ samples.
    kern.copy_1_1 (tmp_buf_, src, nbr_spl);
    kern.mix_1_1_vlrauto (tmp_buf_, fdbk, nbr_spl, gain_beg, gain_end);
    line_.write_block (tmp_buf_, nbr_spl);
}

} // namespace mfx::pi::dly1
