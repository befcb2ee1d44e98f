/*
 * Reads a delay line through two taps so the delay can jump or keep moving without clicks.
 * update_state looks at the pending target, the shifting flag and the taps' states, then either
 * glides the active tap or swaps taps for a cross-fade over one window. read_grains splits each
 * block into segments that end where a tap's run, the fade or the scratch buffer ends, and calls
 * update_state after each one.
 */
#include "mfx/pi/psh1/TwoTapReader.h"

#include "mfx/dsp/dly/DelayLineReadInterface.h"
#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace mfx::pi::psh1
{

namespace
{

// Keeps a fade's share of its window across a length change: position 100 of 400 becomes 50 of
// 200. The product is taken in 64 bits, and the result is capped at the last index.
int rescale_pos (int pos, int len_old, int len_new) noexcept
{
    if (len_old <= 0)
        return 0;
    const auto p = std::int64_t (pos) * len_new / len_old;
    return int (std::min<std::int64_t> (p, std::max (len_new - 1, 0)));
}

} // namespace

void TwoTapReader::set_delay_line (dsp::dly::DelayLineReadInterface& line) noexcept
{
    line_ = &line;
    // read_grains fetches the limits on its next call, after reset has set the line's maximum
    // delay.
    dly_min_ = -1;
    dly_max_ = -1;
}

void TwoTapReader::set_tmp_buf (float* buf, int len) noexcept
{
    tmp_buf_ = buf;
    tmp_len_ = len;
}

void TwoTapReader::set_resampling_range (float rate_min, float rate_max) noexcept
{
    rate_min_ = rate_min;
    rate_max_ = rate_max;
}

void TwoTapReader::set_window (int mode, const float* win, int len) noexcept
{
    assert (mode >= 0 && mode < nbr_modes);
    len = std::max (len, 1);
    // A running fade in this mode keeps its relative progress; only the table's pointer is stored.
    if (xfade_pos_ >= 0 && mode == get_mode() && len != win_len_arr_[mode])
        xfade_pos_ = rescale_pos (xfade_pos_, win_len_arr_[mode], len);
    win_arr_[mode] = win;
    win_len_arr_[mode] = len;
}

void TwoTapReader::set_new_target (float dly, int trans_len) noexcept
{
    dly_new_ = dly;
    trans_len_ = std::max (trans_len, 0);
}

void TwoTapReader::set_shifting (bool flag) noexcept
{
    if (flag != shift_flag_ && xfade_pos_ >= 0)
    {
        const int mode_new = flag ? 1 : 0;
        xfade_pos_ = rescale_pos (xfade_pos_, win_len_arr_[get_mode()], win_len_arr_[mode_new]);
    }
    shift_flag_ = flag;
}

void TwoTapReader::clear_buffers() noexcept
{
    // A pending target becomes the current delay, and tap 0 stands there, with pos and len at -1
    // marking a tap at rest. No fade or target is left pending.
    if (trans_len_ >= 0)
        dly_cur_ = dly_new_;
    tap_arr_[0] = Tap{dly_cur_, dly_cur_, 0, -1, -1};
    xfade_pos_ = -1;
    trans_len_ = -1;
    active_ = 0;
}

float TwoTapReader::clamp_dly (float dly) const noexcept
{
    return std::clamp (dly, dly_min_, dly_max_);
}

void TwoTapReader::update_state() noexcept
{
    const int win_len = win_len_arr_[get_mode()];
    const float dly = (trans_len_ >= 0) ? dly_new_ : dly_cur_;
    // Out of shifting mode the active tap must come to rest at the delay in force: a tap still
    // travelling from the shifting mode counts as a change, or the output would stay wherever
    // that tap happens to stop.
    const Tap& tap_act = tap_arr_[active_];
    const bool changed_flag =
        (dly != dly_cur_) || (! shift_flag_ && (tap_act.is_moving() || tap_act.dly != dly));

    // A transition of 0 or less counts as a jump. Otherwise the glide speed is checked: 0.01 s to
    // 0.005 s over 480 samples at 48 kHz gives 0.005 x 48000 / 480 + 1 = 1.5, which is inside
    // -2..2, so the tap glides. Over 100 samples the speed would be 3.4, and the taps swap
    // instead.
    bool too_fast_flag = (trans_len_ <= 0);
    if (! too_fast_flag && changed_flag)
    {
        const float fs = float (line_->get_sample_freq());
        const float speed = (dly_cur_ - dly) * fs / float (trans_len_) + 1;
        too_fast_flag = (speed < rate_min_ || speed > rate_max_);
    }

    if (shift_flag_ || (changed_flag && too_fast_flag))
    {
        // Returning here skips the updates of dly_cur_ and trans_len_ below, so the target stays
        // pending until this fade is over.
        if (xfade_pos_ >= 0)
        {
            // The target waits for the next swap.
            return;
        }

        Tap& tap_old = tap_arr_[active_];
        active_ = 1 - active_;
        Tap& tap_new = tap_arr_[active_];
        tap_new = Tap{dly, dly, 0, -1, -1};

        if (shift_flag_)
        {
            // Delay change per sample, in seconds: at speed 2 it is -1/fs, so the delay falls by
            // one sample per sample over the window.
            const float g = (1 - speed_) / float (line_->get_sample_freq());
            if (! tap_old.is_moving())
                tap_old = Tap{tap_old.dly, tap_old.dly + float (win_len) * g, g, 0, win_len};
            tap_new = Tap{dly, dly + float (win_len) * g, g, 0, win_len};
        }
        else if (tap_old.is_moving() && tap_old.len - tap_old.pos > win_len)
        {
            tap_old.len = tap_old.pos + win_len;
            tap_old.dly_end = tap_old.dly + float (win_len) * tap_old.step;
        }
        xfade_pos_ = 0;
    }
    else if (changed_flag)
    {
        Tap& tap = tap_arr_[active_];
        if (! tap.is_moving())
        {
            // Linear glide over trans_len_ samples; a tap that is already moving keeps its course.
            tap = Tap{tap.dly, dly, (dly - tap.dly) / float (trans_len_), 0, trans_len_};
        }
    }

    dly_cur_ = dly;
    trans_len_ = -1;
}

void TwoTapReader::read_tap (Tap& tap, float* dst, int nbr_spl, int pos_in_block) noexcept
{
    const float dly_beg = tap.dly;
    float dly_end = tap.dly;
    if (tap.is_moving())
    {
        dly_end = tap.dly + float (nbr_spl) * tap.step;
        tap.pos += nbr_spl;
        if (tap.pos >= tap.len)
        {
            dly_end = tap.dly_end;
            tap.dly = tap.dly_end;
            tap.pos = -1;
            tap.len = -1;
        }
        else
        {
            tap.dly = dly_end;
        }
    }
    // Both ends are clamped to the line's limits. pos_in_block is negative: it is the segment's
    // start counted from the end of the block just written.
    line_->read_block (dst, nbr_spl, clamp_dly (dly_beg), clamp_dly (dly_end), pos_in_block);
}

void TwoTapReader::read_grains (float* dst, int nbr_spl) noexcept
{
    assert (line_ != nullptr);
    if (nbr_spl <= 0)
        return;

    if (dly_min_ < 0)
    {
        dly_min_ = float (line_->get_min_delay_time());
        dly_max_ = float (line_->get_max_delay_time());
    }

    const auto& k = dsp::mix::generic_kernels;
    update_state();
    int pos = 0;
    while (pos < nbr_spl)
    {
        const int mode = get_mode();
        const int win_len = win_len_arr_[mode];
        Tap& tap_act = tap_arr_[active_];
        Tap& tap_old = tap_arr_[1 - active_];

        // A standing tap bounds nothing: every segment is at least one sample long.
        int n = nbr_spl - pos;
        if (tap_act.is_moving())
            n = std::min (n, tap_act.len - tap_act.pos);
        const bool xfade_flag = (xfade_pos_ >= 0);
        if (xfade_flag)
        {
            // For example, with a window of 4410, the fade at 4400 and 64 samples left, the
            // segment stops after 10. That is where the fade ends and update_state can start the
            // next one.
            n = std::min (n, win_len - xfade_pos_);
            n = std::min (n, tmp_len_);
            if (tap_old.is_moving())
                n = std::min (n, tap_old.len - tap_old.pos);
        }
        n = std::max (n, 1);

        float* const out = dst + pos;
        const int pos_in_block = pos - nbr_spl;
        read_tap (tap_act, out, n, pos_in_block);

        if (xfade_flag)
        {
            read_tap (tap_old, tmp_buf_, n, pos_in_block);
            // Combines out with the old tap's samples through the window values from xfade_pos_
            // onward.
            k.copy_xfade_3_1 (out, tmp_buf_, out, win_arr_[mode] + xfade_pos_, n);
            xfade_pos_ += n;
            if (xfade_pos_ >= win_len)
                xfade_pos_ = -1;
        }

        if (trans_len_ > 0)
            trans_len_ = std::max (trans_len_ - n, 0);
        pos += n;
        // In shifting mode this starts the next grain on the segment right after a fade ends.
        update_state();
    }
}

} // namespace mfx::pi::psh1
