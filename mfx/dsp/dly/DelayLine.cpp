/*
 * Writes fill the ring and mirror its start into the post guard. Reads turn delays in seconds into
 * a fixed-point position and rate that the interpolator steps through. The interpolator's impulse
 * length sets the guard and, with its group delay, the minimum delay; each set-up call resizes the
 * storage and re-masks the write position.
 */
#include "mfx/dsp/dly/DelayLine.h"

#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/dsp/rspl/InterpolatorInterface.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace mfx::dsp::dly
{

DelayLine::DelayLine()
{
    // Prepares the shared mixing kernels that write_block() uses.
    mix::ensure_generic_setup();
}

void DelayLine::set_interpolator (rspl::InterpolatorInterface& interp)
{
    interp_ = &interp;
    interp.set_ovrspl_l2 (ovrspl_l2_);
    impulse_len_ = interp.get_impulse_len();
    interp.get_group_delay (group_delay_);

    // The post guard mirrors as many samples as one window reads past the ring end.
    buf_.pre_len = 0;
    buf_.post_len = impulse_len_;
    buf_.add_len = impulse_len_;
    // Cleared so that, if update_buffer_size() returns early for want of a rate or a maximum
    // delay, no old layout remains and is_ready() stays false.
    buf_.base = nullptr;
    buf_.len = 0;
    buf_.mask = 0;
    buf_.update_buffer_size();
    mask_write_pos();

    update_min_dly_time();
    interp.set_channel_count (1);
}

void DelayLine::set_sample_freq (double fs)
{
    sample_freq_ = fs;
    ovrspl_l2_ = 0;
    buf_.sample_freq = fs;
    buf_.update_buffer_size();
    if (interp_ != nullptr)
    {
        interp_->set_ovrspl_l2 (0);
        update_min_dly_time();
    }
    mask_write_pos();
}

void DelayLine::set_max_delay_time (double t)
{
    max_dly_time_ = t;
    buf_.max_dly_time = t;
    buf_.update_buffer_size();
    mask_write_pos();
}

bool DelayLine::is_ready() const noexcept
{
    // The storage test matters when no rate reached the storage yet: the line's own rate has a
    // default, the storage's has not.
    return sample_freq_ > 0 && buf_.max_dly_time > 0 && max_dly_time_ >= min_dly_time_ &&
           buf_.len > 0;
}

void DelayLine::clear_buffers() noexcept
{
    // The guards are zeroed too, which keeps the mirror in step with the ring.
    write_pos_ = 0;
    std::fill (buf_.data.begin(), buf_.data.end(), 0.0f);
}

void DelayLine::write_sample (float x) noexcept
{
    buf_.base[write_pos_] = x;
    if (write_pos_ < buf_.post_len)
    {
        buf_.base[buf_.len + write_pos_] = x;
    }
    write_pos_ = (write_pos_ + 1) & buf_.mask;
}

void DelayLine::write_block (const float* src, int nbr_spl) noexcept
{
    const auto& k = mix::generic_kernels;
    float* const base = buf_.base;
    int done = 0;
    while (done < nbr_spl)
    {
        // Chunks stop at the ring end; any part within the first post_len samples is also copied
        // past the end.
        const int m = std::min (buf_.len - write_pos_, nbr_spl - done);
        k.copy_1_1 (base + write_pos_, src + done, m);
        if (write_pos_ < buf_.post_len)
        {
            const int g = std::min (m, buf_.post_len - write_pos_);
            k.copy_1_1 (base + buf_.len + write_pos_, base + write_pos_, g);
        }
        write_pos_ = (write_pos_ + m) & buf_.mask;
        done += m;
    }
}

double DelayLine::get_sample_freq() const noexcept
{
    return sample_freq_;
}

int DelayLine::get_ovrspl_l2() const noexcept
{
    return ovrspl_l2_;
}

double DelayLine::get_min_delay_time() const noexcept
{
    return min_dly_time_;
}

double DelayLine::get_max_delay_time() const noexcept
{
    return max_dly_time_;
}

int DelayLine::estimate_max_block_len (double min_dly) const noexcept
{
    const float dly_spl = float (min_dly * sample_freq_);
    // E.g. 0.001 s at 48 kHz is 48 samples; impulse 4 and group delay 1.5 take off 2.5, leaving
    // 45.
    const float reach = float (impulse_len_) - float (rspl::fix_to_double (group_delay_));
    return int (std::floor (dly_spl - reach));
}

void DelayLine::read_block (float* dst, int nbr_spl, double dly_beg, double dly_end,
                            int pos_in_block) noexcept
{
    assert (interp_ != nullptr && buf_.len > 0);

    const double fs = sample_freq_;
    const double step = std::ldexp (1.0, -ovrspl_l2_);
    // Source samples per output sample: the oversampled step plus the delay change spread over the
    // block; e.g. 10 ms to 9 ms over 48 samples at 48 kHz gives 1 + 1 = 2.
    const rspl::FixPos rate = rspl::fix_from_double (fs * (dly_beg - dly_end) / nbr_spl + step);
    // Measured back from where dst[0] will be written, less the group delay so the output lands on
    // the requested delay.
    const double start = double (write_pos_) + pos_in_block * step - fs * dly_beg -
                         rspl::fix_to_double (group_delay_);
    rspl::FixPos pos = rspl::fix_mask_int (rspl::fix_from_double (start), buf_.mask);

    float* const dst_arr[1] = {dst};
    const float* const src_arr[1] = {buf_.base};
    // Windows may run into the post guard.
    const int end_src = buf_.len + buf_.post_len;
    int done = 0;
    while (done < nbr_spl)
    {
        const int count = interp_->interpolate_multi_chn (dst_arr, src_arr, done, pos, nbr_spl, 0,
                                                          end_src, rate, 0);
        done += count;
        // A call may return fewer samples than asked; the position advances by the samples done
        // and wraps again.
        pos = rspl::fix_mask_int (rspl::fix_add (pos, rspl::fix_mul (rate, count)), buf_.mask);
    }
}

float DelayLine::read_at (float dly) noexcept
{
    float x = 0;
    read_block (&x, 1, dly, dly, 0);
    return x;
}

void DelayLine::update_min_dly_time() noexcept
{
    // E.g. impulse 4, group delay 1.5 and 48 kHz give 3.5 / 48000, about 73 microseconds.
    min_dly_time_ = (double (impulse_len_) - rspl::fix_to_double (group_delay_) + 1) / sample_freq_;
}

void DelayLine::mask_write_pos() noexcept
{
    // Whenever storage exists, not only once the line is ready: a maximum delay set below the
    // minimum still shrinks the ring, and the next write must land inside it.
    if (buf_.len > 0)
    {
        write_pos_ &= buf_.mask;
    }
}

} // namespace mfx::dsp::dly
