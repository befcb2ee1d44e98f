/*
 * Wraps the frequency-shifter DSP as a plugin. The parameter set receives host events through the
 * event processor, and a notification flag marks frequency changes. process_block forwards each
 * new target to the DSP, then shifts up to two channels.
 */
#include "mfx/pi/freqsh/FrequencyShifter.h"

#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx::pi::freqsh
{

FrequencyShifter::FrequencyShifter (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    params_.init (desc_.use_desc_set());
    // Normalised 0.5 is the middle of the linear -20..+20 Hz segment, so the shift starts at 0 Hz.
    params_.set_val (FreqShiftDesc::Param_FREQ, 0.5);
    params_.add_observer (FreqShiftDesc::Param_FREQ, flag_);
    params_.set_ramp_time (FreqShiftDesc::Param_FREQ, 0.01);
}

double FrequencyShifter::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int FrequencyShifter::reset (double sample_freq, int max_block_len, int& latency)
{
    sample_freq_ = double (float (sample_freq));
    EffectFrame::reset_params (params_, sample_freq);
    dsp_.set_sample_freq (sample_freq_, max_block_len, latency);
    dsp_.clear_buffers();
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

void FrequencyShifter::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    if (flag_.get_state())
    {
        flag_.clear();
        // Uses the end value of the parameter's ramp, not a point along the glide.
        dsp_.set_freq (float (params_.get_val_end_nat (FreqShiftDesc::Param_FREQ)));
    }
    if (evt_proc_.is_clear())
        dsp_.clear_buffers();
    // Parameter updates and buffer clearing happen before this test, so an empty block still
    // applies them.
    if (nbr_spl < 1)
        return;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    dsp_.process_block (proc.dst_arr, proc.src_arr, nbr_spl, nbr_chn);
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::freqsh
