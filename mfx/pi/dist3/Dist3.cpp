/*
 * Runs Dist3Proc as a plugin. The constructor fills the parameter set with defaults, gives the
 * continuous parameters a 0.01 ramp time and hooks each parameter to one of five group flags that
 * all feed param_flag_. reset sizes the processor, sends it every value and reports its latency
 * rounded to whole samples. Each process_block then takes pending events, resends only the groups
 * whose flags were raised and processes at most the processor's work length.
 */
#include "mfx/pi/dist3/Dist3.h"

#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist3
{

Dist3::Dist3 (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();

    using D = Dist3Desc;
    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    // Natural units: gain 1 is 0 dB, the enumerations take their index.
    params_.set_val_nat (desc_set, D::Param_HPF_FREQ, 30);
    params_.set_val_nat (desc_set, D::Param_GAIN, 1);
    params_.set_val_nat (desc_set, D::Param_SRL_IN, 64000);
    params_.set_val_nat (desc_set, D::Param_CLASS, 0);
    params_.set_val_nat (desc_set, D::Param_BIAS_S, 0);
    params_.set_val_nat (desc_set, D::Param_BIAS_D, 0);
    params_.set_val_nat (desc_set, D::Param_BIAS_LPF_FREQ, 512);
    params_.set_val_nat (desc_set, D::Param_BIAS_SRC, 0);
    params_.set_val_nat (desc_set, D::Param_TYPE, 0);
    params_.set_val_nat (desc_set, D::Param_SRL_OUT, 16000);
    params_.set_val_nat (desc_set, D::Param_PSU_OVRL, 0);
    params_.set_val_nat (desc_set, D::Param_PSU_LOAD, 1);
    params_.set_val_nat (desc_set, D::Param_PSU_FREQ, 55);
    params_.set_val_nat (desc_set, D::Param_LPF_FREQ, 20480);

    // Continuous parameters glide; the enumerations jump.
    for (int i : {D::Param_HPF_FREQ, D::Param_GAIN, D::Param_SRL_IN, D::Param_BIAS_S,
                  D::Param_BIAS_D, D::Param_BIAS_LPF_FREQ, D::Param_SRL_OUT, D::Param_PSU_LOAD,
                  D::Param_PSU_FREQ, D::Param_LPF_FREQ})
        params_.set_ramp_time (i, 0.01);

    // Each of the 14 parameters goes to exactly one group; a parameter left out here would never
    // reach the processor.
    params_.add_observer (D::Param_HPF_FREQ, input_grp_);
    params_.add_observer (D::Param_SRL_IN, input_grp_);
    params_.add_observer (D::Param_SRL_OUT, output_grp_);
    params_.add_observer (D::Param_LPF_FREQ, output_grp_);
    params_.add_observer (D::Param_BIAS_S, bias_grp_);
    params_.add_observer (D::Param_BIAS_D, bias_grp_);
    params_.add_observer (D::Param_BIAS_LPF_FREQ, bias_grp_);
    params_.add_observer (D::Param_BIAS_SRC, bias_grp_);
    params_.add_observer (D::Param_PSU_OVRL, psu_grp_);
    params_.add_observer (D::Param_PSU_LOAD, psu_grp_);
    params_.add_observer (D::Param_PSU_FREQ, psu_grp_);
    params_.add_observer (D::Param_GAIN, dist_grp_);
    params_.add_observer (D::Param_CLASS, dist_grp_);
    params_.add_observer (D::Param_TYPE, dist_grp_);
    // Every group also raises param_flag_, so update_param can leave early with a single test.
    input_grp_.add_observer (param_flag_);
    output_grp_.add_observer (param_flag_);
    bias_grp_.add_observer (param_flag_);
    psu_grp_.add_observer (param_flag_);
    dist_grp_.add_observer (param_flag_);
}

double Dist3::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Dist3::reset (double sample_freq, int max_block_len, int& latency)
{
    // Set first, so latency reads 0 if any step below throws.
    latency = 0;
    EffectFrame::reset_params (params_, sample_freq);
    sample_freq_ = float (sample_freq);
    inv_fs_ = 1 / sample_freq_;
    // The processor is sized before update_param (true) sends it every value; its buffers are
    // cleared last.
    const double delay = proc_.get()->reset (sample_freq, max_block_len);

    input_grp_.set();
    output_grp_.set();
    bias_grp_.set();
    psu_grp_.set();
    dist_grp_.set();
    // force sends every group whatever its flag.
    update_param (true);
    evt_proc_.request_reset();
    proc_.get()->clear_buffers();
    state_ = State_ACTIVE;
    // Rounded to the nearest sample, e.g. 2.6 gives 3.
    latency = int (std::lround (delay));
    return 0;
}

void Dist3::update_param (bool force) noexcept
{
    // Leaves at once when nothing changed and no full update is asked for.
    if (! (param_flag_.get_state() || force))
        return;
    param_flag_.clear();

    using D = Dist3Desc;
    Dist3Proc& p = *proc_.get();
    // Reads the end value of any ramp, so each setter receives the target, not the current ramp
    // position.
    auto val = [this] (int index) { return float (params_.get_val_end_nat (index)); };
    // Reports whether a group is due and lowers its flag either way, so one change is sent once.
    auto take = [force] (fstb::util::NotificationFlagCascadeSingle& grp)
    {
        const bool on = force || grp.get_state();
        grp.clear();
        return on;
    };

    if (take (input_grp_))
    {
        p.set_hpf_freq (val (D::Param_HPF_FREQ));
        p.set_slew_rate_in (val (D::Param_SRL_IN));
    }
    if (take (output_grp_))
    {
        p.set_lpf_freq (val (D::Param_LPF_FREQ));
        p.set_slew_rate_out (val (D::Param_SRL_OUT));
    }
    if (take (bias_grp_))
    {
        p.set_bias_static (val (D::Param_BIAS_S));
        p.set_bias_dyn (val (D::Param_BIAS_D));
        p.set_bias_lpf_freq (val (D::Param_BIAS_LPF_FREQ));
        // Index 1 is "Feedback" in the descriptor's list.
        p.set_bias_feedback (std::lround (val (D::Param_BIAS_SRC)) == 1);
    }
    if (take (psu_grp_))
    {
        // Index 0 is "Off", 1 is "On".
        p.set_psu_overload (val (D::Param_PSU_OVRL) >= 0.5f);
        p.set_psu_load (val (D::Param_PSU_LOAD));
        p.set_psu_freq (val (D::Param_PSU_FREQ));
    }
    if (take (dist_grp_))
    {
        p.set_gain (val (D::Param_GAIN));
        // Index 1 is class "B".
        p.set_class_b (std::lround (val (D::Param_CLASS)) == 1);
        // The rounded index is a position in the descriptor's type list.
        p.set_type (int (std::lround (val (D::Param_TYPE))));
    }
}

void Dist3::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    update_param (false);
    Dist3Proc& p = *proc_.get();
    // A clear request from the events zeroes the processor state before this block is processed.
    if (evt_proc_.is_clear())
        p.clear_buffers();
    if (nbr_spl < 1)
        return;

    const int nbr_chn = EffectFrame::get_nbr_chn (proc, Dist3Proc::max_nbr_chn);
    // n never exceeds the processor's work length.
    const int n = std::min (nbr_spl, p.get_work_len());
    p.process_block (proc.dst_arr, proc.src_arr, n, nbr_chn);
    // Destinations past nbr_chn receive copies, as the channel rule states.
    EffectFrame::copy_extra_dst (proc, nbr_chn, n);
}

} // namespace mfx::pi::dist3
