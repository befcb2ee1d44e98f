/*
 * Runs the pitch shifter. reset sizes the scratch buffer, the delay lines and the window table for
 * the sample rate. process_block then writes each channel's block into its delay line and has that
 * channel's two-tap reader read the shifted output from it. A change to either parameter raises
 * flag_. update_param then turns the pitch into a tap speed and a starting delay, and the window
 * duration into a smoothstep table shared by both readers and both modes.
 */
#include "mfx/pi/psh1/PitchShift1.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::psh1
{

PitchShift1::PitchShift1 (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, PitchShift1Desc::Param_PITCH, 0);
    params_.set_val_nat (desc_set, PitchShift1Desc::Param_WIN_DUR, 0.1);
    params_.add_observer (PitchShift1Desc::Param_PITCH, flag_);
    params_.add_observer (PitchShift1Desc::Param_WIN_DUR, flag_);

    for (auto& chn : chn_arr_)
    {
        chn.dly_line.set_sample_freq (44100);
        chn.reader.set_delay_line (chn.dly_line);
    }
}

double PitchShift1::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int PitchShift1::reset (double sample_freq, int max_block_len, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    EffectFrame::reset_params (params_, sample_freq);

    // Rounded up to a multiple of 4 and never empty: a max_block_len of 61 gives 64, and 0 gives
    // 4.
    tmp_.assign (std::size_t ((std::max (max_block_len, 1) + 3) & ~3), 0.0f);

    // The largest table up front: a window change on the audio thread only rewrites it.
    const int len_max = int (std::rint (win_dur_max * sample_freq_));
    win_.reserve (std::size_t (len_max + 3));
    win_fs_ = sample_freq;
    update_win();

    for (auto& chn : chn_arr_)
    {
        TwoTapReader& reader = chn.reader;
        reader.set_delay_line (chn.dly_line);
        reader.set_tmp_buf (tmp_.data(), int (tmp_.size()));
        reader.set_resampling_range (-2, 2);
        for (int mode = 0; mode < TwoTapReader::nbr_modes; ++mode)
            reader.set_window (mode, win_.data(), win_len_);

        dsp::dly::DelayLine& line = chn.dly_line;
        line.set_interpolator (interp_);
        line.set_sample_freq (sample_freq);
        // One block plus the furthest start delay: 2 x 0.32 x (2 - 1) = 0.64 s, at one octave up
        // with the longest window.
        line.set_max_delay_time (double (max_block_len) / sample_freq + dly_margin);
        line.clear_buffers();
    }
    dly_min_ = float (chn_arr_[0].dly_line.get_min_delay_time() + 1e-6);

    flag_.set();
    // Comes before clear_buffers, so the target set here with a transition of 0 becomes each
    // reader's current delay when it is cleared. It also needs dly_min_ from just above.
    update_param (true);
    evt_proc_.request_reset();
    clear_buffers();
    state_ = State_ACTIVE;
    return 0;
}

void PitchShift1::update_win() noexcept
{
    if (win_fs_ <= 0)
        return;
    // Never past the room reserved at reset, so the audio thread does not allocate.
    const int len_max = std::max (int (win_.capacity()) - 3, 1);
    const int len = std::clamp (int (std::rint (float (win_dur_) * float (win_fs_))), 1, len_max);
    if (len == win_len_ && ! win_.empty())
        return;

    win_len_ = len;
    win_.resize (std::size_t (len + 3)); // within the room reserved at reset
    const float step =
        (len <= 1024) ? dsp::mix::ramp_step_table[std::size_t (len)] * 0.25f : 1.0f / float (len);
    for (int k = 0; k < len + 3; ++k)
    {
        // With step 1/len, f reaches 1 at k = len, and the three entries past it hold 1. 3f^2 -
        // 2f^3 rises from 0 to 1 with zero slope at both ends and gives 0.5 at f = 0.5.
        const float f = std::min (std::max (float (k) * step, 0.0f), 1.0f);
        win_[std::size_t (k)] = f * f * (3 - 2 * f);
    }
}

void PitchShift1::update_param (bool force) noexcept
{
    if (flag_.get_state())
        flag_.clear();
    else if (! force)
        return;

    const float p = float (params_.get_val_end_nat (PitchShift1Desc::Param_PITCH));
    const float w = float (params_.get_val_end_nat (PitchShift1Desc::Param_WIN_DUR));

    if (double (w) != win_dur_ || win_curve_ != 1)
    {
        win_dur_ = w;
        win_curve_ = 1;
        update_win();
    }

    // 2^p: the octave exactly, the fraction by a quadratic through 1, 1.5 (approx.) and 2.
    const float p_int = std::floor (p);
    const float f = p - p_int;
    // For p = -0.5: floor is -1 and f = 0.5, so 1 + 0.5 x (2/3 + 1/6) = 1.4167, halved by ldexp to
    // 0.7083 against the exact 0.7071.
    const float u = std::ldexp (1 + f * (2.0f / 3 + f / 3), int (p_int));
    const bool shift_flag = (std::abs (1 - u) > 0.001f);
    // Above speed 1 the tap's delay shrinks as it moves, so it starts two windows' worth of travel
    // back: p = 1 with w = 0.1 gives u = 2 and 0.2 s. Below speed 1 the delay grows, so the tap
    // starts at the shortest delay.
    const float dly = std::max (dly_min_, 2 * w * (u - 1));

    for (auto& chn : chn_arr_)
    {
        TwoTapReader& reader = chn.reader;
        // With a transition of 0, update_state treats the new delay as a jump and reaches it by
        // swapping taps.
        reader.set_new_target (dly, 0);
        reader.set_speed (u);
        reader.set_shifting (shift_flag);
        for (int mode = 0; mode < TwoTapReader::nbr_modes; ++mode)
            reader.set_window (mode, win_.data(), win_len_);
    }
}

void PitchShift1::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
        chn.reader.clear_buffers();
}

void PitchShift1::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    update_param (false);
    if (evt_proc_.is_clear())
        clear_buffers();
    if (nbr_spl < 1)
        return;

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        // Written before reading so the taps can reach this block's samples; the reader counts
        // positions back from the block's end.
        chn.dly_line.write_block (proc.src_arr[c], nbr_spl);
        chn.reader.read_grains (proc.dst_arr[c], nbr_spl);
    }
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::psh1
