/*
 * set_delay_time() chooses between a ramp and a cross-fade from the read-pointer speed.
 * read_block() renders in chunks that end at transition boundaries, reading at dly_cur_ while
 * trans_pos_ is -1. A change queued during a cross-fade starts within the same block once that
 * cross-fade ends.
 */
#include "mfx/dsp/dly/DelayLineReader.h"

#include "mfx/dsp/dly/DelayLineReadInterface.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>

namespace mfx::dsp::dly
{

void DelayLineReader::attach_line (DelayLineReadInterface& line) noexcept
{
    line_ = &line;
    mix::ensure_generic_setup();
}

void DelayLineReader::set_scratch (float* buf, int len) noexcept
{
    tmp_buf_ = buf;
    tmp_len_ = len;
}

void DelayLineReader::set_rate_range (double rate_min, double rate_max) noexcept
{
    rate_min_ = rate_min;
    rate_max_ = rate_max;
}

void DelayLineReader::use_linear_crossfade() noexcept
{
    xfade_len_ = 256;
}

void DelayLineReader::set_delay_time (double dly, int trans_len) noexcept
{
    // A new change starts from the current delay, wherever a running transition had got to.
    dly_beg_ = dly_cur_;
    dly_end_ = dly;
    trans_len_ = trans_len;
    trans_pos_ = 0;
    queued_len_ = -1;

    const int m = trans_len >> line_->get_ovrspl_l2();
    bool xfade = (m == 0);
    if (! xfade)
    {
        // Read-pointer speed in base-rate samples; e.g. 10 ms to 11 ms at 48 kHz over 480 samples
        // gives -48 / 480 + 1 = 0.9, inside the defaults, so a ramp.
        const double speed = (dly_beg_ - dly_end_) * line_->get_sample_freq() / m + 1;
        xfade = ! (rate_min_ <= speed && speed <= rate_max_);
    }

    xfade_ = xfade;
    if (xfade)
    {
        trans_len_ = xfade_len_;
    }
}

void DelayLineReader::set_delay_time_queued (double dly, int trans_len) noexcept
{
    // trans_pos_ below 1 covers no transition (-1) and one not started yet (0); both take the
    // change at once.
    if (trans_pos_ < 1 || ! xfade_)
    {
        set_delay_time (dly, trans_len);
    }
    else
    {
        dly_next_ = dly;
        queued_len_ = trans_len;
    }
}

void DelayLineReader::read_block (float* dst, int nbr_spl) noexcept
{
    int done = 0;
    while (done < nbr_spl)
    {
        const int rem = nbr_spl - done;
        if (trans_pos_ < 0)
        {
            line_->read_block (dst + done, rem, dly_cur_, dly_cur_, done);
            done = nbr_spl;
            continue;
        }

        // Chunks stop at the transition's end, so the rest of the block is rendered in the next
        // state.
        int k = std::min (trans_len_ - trans_pos_, rem);
        if (xfade_ && (tmp_buf_ == nullptr || tmp_len_ <= 0))
        {
            // No room for the old tap: jump to the new delay. Limiting the chunk to the scratch
            // length would make it empty forever.
            k = 0;
            trans_pos_ = trans_len_;
        }
        else if (k > 0)
        {
            if (xfade_)
            {
                k = std::min (k, int (tmp_len_));
                crossfade_chunk (dst + done, k, double (trans_pos_ + k) / trans_len_, done);
            }
            else
            {
                const double p1 = double (trans_pos_ + k) / trans_len_;
                const double d = dly_beg_ + (dly_end_ - dly_beg_) * p1;
                // Reads from the delay reached so far to the linear target at this chunk's end.
                line_->read_block (dst + done, k, dly_cur_, d, done);
                dly_cur_ = d;
            }
        }

        trans_pos_ += k;
        if (trans_pos_ >= trans_len_)
        {
            end_transition();
        }
        done += k;

        if (queued_len_ >= 0)
        {
            // The time a change waited comes off its own transition.
            queued_len_ = std::max (0, queued_len_ - k);
            // Launched only once the cross-fade has ended; the loop then renders the remainder
            // under the new transition.
            if (trans_pos_ < 0)
            {
                set_delay_time (dly_next_, queued_len_);
            }
        }
    }
}

void DelayLineReader::crossfade_chunk (float* dst, int nbr_spl, double progress_end,
                                       int pos_in_block) noexcept
{
    const auto& kern = mix::generic_kernels;
    // Both taps are measured from the same write point: the old one goes into scratch, the new one
    // into dst.
    line_->read_block (tmp_buf_, nbr_spl, dly_beg_, dly_beg_, pos_in_block);
    line_->read_block (dst, nbr_spl, dly_end_, dly_end_, pos_in_block);

    // The two gains add up to 1 at every sample and follow one straight line across chunks.
    const auto p0 = float (double (trans_pos_) / trans_len_);
    const auto p1 = float (progress_end);
    // E.g. transition 64, position 16, chunk 16: the new tap rises from 0.25 to 0.5 while the old
    // falls from 0.75 to 0.5.
    kern.scale_1_vlr (dst, nbr_spl, p0, p1);
    kern.mix_1_1_vlr (dst, tmp_buf_, nbr_spl, 1 - p0, 1 - p1);
}

void DelayLineReader::end_transition() noexcept
{
    trans_pos_ = -1;
    dly_beg_ = dly_end_;
    dly_cur_ = dly_end_;
}

void DelayLineReader::clamp_delay_times() noexcept
{
    const double lo = line_->get_min_delay_time();
    const double hi = line_->get_max_delay_time();
    const auto clamp = [lo, hi] (double x) { return std::max (std::min (x, hi), lo); };
    dly_cur_ = clamp (dly_cur_);
    dly_beg_ = clamp (dly_beg_);
    dly_end_ = clamp (dly_end_);
    dly_next_ = clamp (dly_next_);
}

void DelayLineReader::clear_buffers() noexcept
{
    if (queued_len_ >= 0)
    {
        // A queued change becomes the final delay rather than being dropped.
        dly_end_ = dly_next_;
    }
    dly_cur_ = dly_end_;
    dly_beg_ = dly_end_;
    clamp_delay_times();
    trans_pos_ = -1;
    queued_len_ = -1;
}

} // namespace mfx::dsp::dly
