#include "mfx/pi/EffectFrame.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>

namespace mfx::pi
{

void EffectFrame::setup_kernels() noexcept
{
    dsp::mix::ensure_aligned_setup();
}

double EffectFrame::get_param_val (const ParamStateSet& params, int index) noexcept
{
    return params.is_index_valid (index) ? params.use_state (index).get_val_tgt_nrm() : 0.0;
}

void EffectFrame::reset_params (ParamStateSet& params, double sample_freq) noexcept
{
    params.set_sample_freq (sample_freq);
    params.clear_buffers();
}

int EffectFrame::begin_block (ParamEventProc& evt_proc, ParamStateSet& params,
                              const piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = std::max (proc.nbr_spl, 0);
    evt_proc.handle_events (proc);
    // An empty block leaves the ramps where they are. Running the smoothing for it would find
    // the start and end values equal and settle the change bits, stalling a ramp under way.
    if (nbr_spl > 0)
        params.process_block (nbr_spl);
    return nbr_spl;
}

int EffectFrame::get_nbr_chn (const piapi::ProcInfo& proc, int max_nbr_chn) noexcept
{
    // Never index past the per-channel records, whatever the record holds.
    return std::clamp (std::min (proc.nbr_chn_in, proc.nbr_chn_out), 0, max_nbr_chn);
}

void EffectFrame::copy_extra_dst (const piapi::ProcInfo& proc, int nbr_chn, int nbr_spl) noexcept
{
    if (nbr_chn < 1 || nbr_spl < 1)
        return;
    for (int c = nbr_chn; c < proc.nbr_chn_out; ++c)
        dsp::mix::aligned_kernels.copy_1_1 (proc.dst_arr[c], proc.dst_arr[0], nbr_spl);
}

} // namespace mfx::pi
