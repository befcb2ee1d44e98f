/*
 * Runs a tremolo at block rate. The constructor sets defaults and ties speed and waveform to
 * flag_rate_ and the three shape parameters to flag_shape_. Each block reads the flagged values,
 * moves the phase by the block length, and scales the signal with a gain ramp from the previous
 * block's end to this block's end.
 */
#include "mfx/pi/trem1/Tremolo.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/pi/trem1/gain_curve.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::trem1
{

Tremolo::Tremolo (piapi::HostInterface& host) : host_ (&host), evt_proc_ (params_)
{
    EffectFrame::setup_kernels();
    params_.init (desc_.use_desc_set());
    using P = TremoloDesc;
    // Defaults in normalised units: 6.4 Hz, amount about 0.31, sine, saturation 0.75, bias 0.
    params_.set_val (P::Param_SPEED, 0.45);
    params_.set_val (P::Param_AMOUNT, 0.31);
    params_.set_val (P::Param_WAVEFORM, 0);
    params_.set_val (P::Param_GAIN_SAT, 0.75);
    params_.set_val (P::Param_BIAS, 0.5);

    for (int p : {P::Param_SPEED, P::Param_WAVEFORM})
        params_.add_observer (p, flag_rate_);
    // Only these three are smoothed; speed and waveform change in one step at the start of a
    // block.
    for (int p : {P::Param_AMOUNT, P::Param_GAIN_SAT, P::Param_BIAS})
    {
        params_.add_observer (p, flag_shape_);
        params_.set_ramp_time (p, 0.01);
    }
}

double Tremolo::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int Tremolo::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = double (float (sample_freq));
    EffectFrame::reset_params (params_, sample_freq);
    // Without this the first block would keep inc_ at 0, and the LFO would not move.
    flag_rate_.set();
    phase_ = 0;
    evt_proc_.request_reset();
    state_ = State_ACTIVE;
    return 0;
}

float Tremolo::compute_waveform (int waveform, float x) noexcept
{
    switch (waveform)
    {
    case TremoloDesc::Waveform_SINE:
    {
        // This parabola passes through 0 at x = 0, 1 at x = 0.25 and -1 at x = -0.25, and is then
        // bent toward a sine: a raw y of 0.5 becomes 0.5 - 0.25 × 0.224 ≈ 0.444.
        const float y = 8 * x - 16 * x * std::abs (x);
        return (y * std::abs (y) - y) * 0.224008f + y;
    }
    case TremoloDesc::Waveform_SQUARE:
        return (x >= 0) ? 1.0f : -1.0f;
    case TremoloDesc::Waveform_TRIANGLE:
        return 1 - 4 * std::abs (0.5f - std::abs (x + 0.25f));
    case TremoloDesc::Waveform_SAW_UP:
        return 2 * x;
    case TremoloDesc::Waveform_SAW_DOWN:
        return -2 * x;
    default:
        return 0;
    }
}

void Tremolo::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);

    // These start values continue the previous block's end gains, so the ramp has no step.
    const float amount_beg = amount_;
    const float bias_beg = bias_;
    const float gain_sat_beg = gain_sat_;
    using P = TremoloDesc;
    if (flag_shape_.get_state())
    {
        flag_shape_.clear();
        amount_ = float (params_.get_val_end_nat (P::Param_AMOUNT));
        bias_ = float (params_.get_val_end_nat (P::Param_BIAS));
        gain_sat_ = float (params_.get_val_end_nat (P::Param_GAIN_SAT));
    }
    if (flag_rate_.get_state())
    {
        flag_rate_.clear();
        waveform_ = int (std::lround (params_.get_val_tgt_nat (P::Param_WAVEFORM)));
        // For example, 6.4 Hz at 48 kHz gives about 1.33e-4 cycles per sample.
        inc_ = params_.get_val_tgt_nat (P::Param_SPEED) / sample_freq_;
    }
    if (evt_proc_.is_clear())
        phase_ = 0;

    const float m0 = compute_waveform (waveform_, float (phase_));
    phase_ += double (nbr_spl) * inc_;
    // One correction is enough: a block moves the phase by far less than a cycle.
    if (phase_ >= 0.5)
        phase_ -= std::round (phase_);
    // Here the phase has already been wrapped: for example 0.49 + 0.03 = 0.52 rounds to 1 and
    // becomes -0.48.
    const float m1 = compute_waveform (waveform_, float (phase_));

    const float gain0 = gain_curve (m0, amount_beg, bias_beg, gain_sat_beg);
    const float gain1 = gain_curve (m1, amount_, bias_, gain_sat_);

    // The phase and the shape values have already moved, so the LFO keeps time even on empty
    // blocks.
    if (nbr_spl < 1 || proc.nbr_chn_in < 1 || proc.nbr_chn_out < 1)
        return;
    const auto& k = dsp::mix::aligned_kernels;
    // With two or more outputs only the first two are written; a single source feeds both, since
    // src_arr[nbr_chn_in - 1] is then source 0.
    if (proc.nbr_chn_out == 1)
        k.copy_1_1_vlrauto (proc.dst_arr[0], proc.src_arr[0], nbr_spl, gain0, gain1);
    else
        k.copy_2_2_vlrauto (proc.dst_arr[0], proc.dst_arr[1], proc.src_arr[0],
                            proc.src_arr[proc.nbr_chn_in - 1], nbr_spl, gain0, gain1);
}

} // namespace mfx::pi::trem1
