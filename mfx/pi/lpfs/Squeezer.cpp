/*
 * Runs a driven resonant low-pass at four times the sample rate, one channel at a time. Parameter
 * changes are smoothed by params_ and raise observer flags. At the start of each sub-block of at
 * most 64 samples, update_param reads those flags and pushes the new values into whichever of the
 * three filter variants the foldback parameter selects. Each sub-block then goes through input
 * gain, clamp, 4x upsampling, the selected filter, downsampling and output gain. reset must run
 * before process_block, because it sizes the work buffers and sets the filters' rate.
 */
#include "mfx/pi/lpfs/Squeezer.h"

#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::lpfs
{

Squeezer::Squeezer (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), chn_arr_ (max_nbr_chn)
{
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, SqueezerDesc::Param_FREQ, 5120);
    params_.set_val_nat (desc_set, SqueezerDesc::Param_RESO, 0.25);
    params_.set_val_nat (desc_set, SqueezerDesc::Param_COLOR, 0.75);
    params_.set_val_nat (desc_set, SqueezerDesc::Param_DRIVE, 4);
    params_.set_val_nat (desc_set, SqueezerDesc::Param_FOLDBACK, 0);
    params_.set_ramp_time (SqueezerDesc::Param_FREQ, 0.01);
    params_.set_ramp_time (SqueezerDesc::Param_DRIVE, 0.01);

    // Every parameter flag cascades into param_flag_, so update_param can return at once when
    // nothing moved. Frequency and resonance share filter_flag_ because both feed the same
    // coefficients.
    params_.add_observer (SqueezerDesc::Param_FREQ, filter_flag_);
    params_.add_observer (SqueezerDesc::Param_RESO, filter_flag_);
    params_.add_observer (SqueezerDesc::Param_COLOR, color_flag_);
    params_.add_observer (SqueezerDesc::Param_DRIVE, drive_flag_);
    params_.add_observer (SqueezerDesc::Param_FOLDBACK, fold_flag_);
    filter_flag_.add_observer (param_flag_);
    color_flag_.add_observer (param_flag_);
    drive_flag_.add_observer (param_flag_);
    fold_flag_.add_observer (param_flag_);
}

// The category is ignored: every parameter is added as a global one.
double Squeezer::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Squeezer::compute_latency (double sample_freq) noexcept
{
    // Round trip delay of the up- and downsampler pair, evaluated at 1 kHz and rounded to whole
    // samples.
    const double delay = dsp::iir::use_half_band_light().get_round_trip_delay (1000, sample_freq);
    return int (std::lround (delay));
}

int Squeezer::reset (double sample_freq, int max_block_len, int& latency)
{
    sample_freq_ = float (sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    const auto& hb = dsp::iir::use_half_band_light();
    // The filters run at the oversampled rate. The per-sample gain smoothing is 1378.125 / rate:
    // at 44.1 kHz the rate is 176400, which gives 1/128. The smoothing therefore lasts the same
    // time in seconds at any sample rate.
    const float rate = 4 * sample_freq_;
    const float smooth = 1378.125f / rate;
    for (auto& chn : chn_arr_)
    {
        chn.us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
        chn.filter_a.set_rate (rate);
        chn.filter_b.set_rate (rate);
        chn.filter_c.set_rate (rate);
        chn.filter_a.set_gain_smoothing (smooth);
        chn.filter_b.set_gain_smoothing (smooth);
        chn.filter_c.set_gain_smoothing (smooth);
    }
    // Rounded up to a multiple of 4, and at least 4: a max_block_len of 61 gives 64, and 0 gives
    // 4. The oversampled buffer holds four times as many samples.
    const int len = (std::max (max_block_len, 1) + 3) & ~3;
    buf_base_.assign (std::size_t (len), 0.0f);
    buf_over_.assign (std::size_t (len) * 4, 0.0f);

    // Forcing reads every parameter into the selected filter variant before clear_buffers runs.
    // clear_buffers then takes these values as the ramp start gains and as each filter's output
    // gain, so the first block starts without a glide.
    update_param (true);
    clear_buffers();
    latency = compute_latency (sample_freq);

    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void Squeezer::update_param (bool force) noexcept
{
    // Any of the four cascaded flags raises param_flag_. Unless forced, nothing is read while it
    // is down.
    if (param_flag_.get_state())
        param_flag_.clear();
    else if (! force)
        return;

    // Foldback is handled first. A new type selects a different filter, which only holds the
    // values set while it was last selected. Raising both flags makes the filter and colour steps
    // below run on it in this same call.
    if (fold_flag_.get_state() || force)
    {
        fold_flag_.clear();
        const double v = params_.get_val_end_nat (SqueezerDesc::Param_FOLDBACK);
        fold_type_ = std::clamp (int (std::lround (v)), 0, 2);
        filter_flag_.set();
        color_flag_.set();
    }
    if (filter_flag_.get_state() || force)
    {
        filter_flag_.clear();
        const float f = float (params_.get_val_end_nat (SqueezerDesc::Param_FREQ));
        const float r = float (params_.get_val_end_nat (SqueezerDesc::Param_RESO));
        // Only the selected variant is updated; the others keep older settings until they are
        // selected again.
        for (auto& chn : chn_arr_)
        {
            switch (fold_type_)
            {
            case 0:
                chn.filter_a.set_freq_reso (f, r);
                break;
            case 1:
                chn.filter_b.set_freq_reso (f, r);
                break;
            default:
                chn.filter_c.set_freq_reso (f, r);
                break;
            }
        }
    }
    if (color_flag_.get_state() || force)
    {
        color_flag_.clear();
        const float cl = float (params_.get_val_end_nat (SqueezerDesc::Param_COLOR));
        for (auto& chn : chn_arr_)
        {
            switch (fold_type_)
            {
            case 0:
                chn.filter_a.set_color (cl);
                break;
            case 1:
                chn.filter_b.set_color (cl);
                break;
            default:
                chn.filter_c.set_color (cl);
                break;
            }
        }
    }
    if (drive_flag_.get_state() || force)
    {
        drive_flag_.clear();
        const float drive = float (params_.get_val_end_nat (SqueezerDesc::Param_DRIVE));
        gain_in_ = drive;
        // The output gain undoes the drive within limits: drive 4 gives 0.25, drive 2 gives 0.5,
        // and any drive below 1 gives 1.
        gain_out_ = std::clamp (1 / drive, 0.25f, 1.0f);
    }
}

void Squeezer::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        chn.us.clear_buffers();
        chn.ds.clear_buffers();
        chn.filter_a.clear_buffers();
        chn.filter_b.clear_buffers();
        chn.filter_c.clear_buffers();
    }
    // With the old gains equal to the new ones, the next sub-block applies no gain ramp.
    gain_in_old_ = gain_in_;
    gain_out_old_ = gain_out_;
}

void Squeezer::process_block (piapi::ProcInfo& proc) noexcept
{
    evt_proc_.handle_events (proc);
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    // After a reset request the gains start at their current values instead of ramping from those
    // before the reset.
    if (evt_proc_.is_reset())
    {
        gain_in_old_ = gain_in_;
        gain_out_old_ = gain_out_;
    }

    const auto& k = dsp::mix::aligned_kernels;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    // Sub-blocks never exceed the buffers sized in reset.
    const int sub_max = std::min (sub_block_len, int (buf_base_.size()));
    for (int pos = 0; pos < nbr_spl; pos += sub_max)
    {
        const int m = std::min (sub_max, nbr_spl - pos);
        // Parameter smoothing advances one tick per sub-block, so coefficients change at most
        // every 64 samples.
        params_.process_block (m);
        update_param (false);
        if (evt_proc_.is_clear())
            clear_buffers();

        for (int c = 0; c < nbr_chn; ++c)
        {
            ChannelState& chn = chn_arr_[std::size_t (c)];
            float* base = buf_base_.data();
            float* over = buf_over_.data();
            k.copy_1_1_vlrauto (base, proc.src_arr[c] + pos, m, gain_in_old_, gain_in_);
            // The driven input is clamped to ±2 before oversampling.
            for (int i = 0; i < m; ++i)
                base[i] = std::clamp (base[i], -2.0f, 2.0f);
            // over receives 4 m samples, and ds brings them back into base.
            chn.us.process_block (over, base, m);
            switch (fold_type_)
            {
            case 0:
                chn.filter_a.process_block (over, m * 4);
                break;
            case 1:
                chn.filter_b.process_block (over, m * 4);
                break;
            default:
                chn.filter_c.process_block (over, m * 4);
                break;
            }
            chn.ds.process_block (base, over, m);
            k.copy_1_1_vlrauto (proc.dst_arr[c] + pos, base, m, gain_out_old_, gain_out_);
        }
        // The old gains move only after all channels are done, so every channel gets the same gain
        // values within a sub-block.
        gain_in_old_ = gain_in_;
        gain_out_old_ = gain_out_;
    }

    // Destinations beyond nbr_chn are filled here, once the whole block has been processed.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::lpfs
