/*
 * Carries an effect's LFO parameter block into one or more LfoModule objects. The eleven
 * parameters are split into four notification groups (shape, phase, mode, wave): subscribe makes
 * each parameter raise exactly one group and each group raise the effect's observer. update tests
 * and clears each group's flag, reads that group's ramp targets through ParamStateSet and pushes
 * them to the modules. subscribe must come first for the flags ever to be raised, and set_all or
 * force makes the next update apply every group.
 */
#include "mfx/pi/LfoParamGroups.h"

#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/ParamStateSet.h"

#include <cmath>

namespace mfx::pi
{

void LfoParamGroups::set_defaults (ParamStateSet& params, const ParamDescSet& desc_set, int base,
                                   int waveform) noexcept
{
    using B = LfoParamBlock;
    // Values are native: set_val_nat converts each one through the block's descriptor, notifies,
    // sets the change bit, and skips any index that has no descriptor.
    params.set_val_nat (desc_set, base + B::Param_WAVEFORM, waveform);
    for (int p :
         {B::Param_SNH, B::Param_SMOOTH, B::Param_CHAOS, B::Param_PH_DIST_OFS, B::Param_SIGN,
          B::Param_POLARITY, B::Param_VAR1, B::Param_VAR2, B::Param_PHASE_SET})
        params.set_val_nat (desc_set, base + p, 0);
    // Phase distortion amount is the only member besides the waveform whose default is not 0.
    params.set_val_nat (desc_set, base + B::Param_PH_DIST_AMT, 0.5);
}

int LfoParamGroups::conv_waveform_to_type (int waveform) noexcept
{
    using L = dsp::ctrl::lfo::LfoModule;
    // Two choices are renamed on the way: biphase gives Type_TWO_PHASE and noise gives
    // Type_NOISE_FLT2.
    switch (waveform)
    {
    case LfoParamBlock::Waveform_SINE:
        return L::Type_SINE;
    case LfoParamBlock::Waveform_TRIANGLE:
        return L::Type_TRIANGLE;
    case LfoParamBlock::Waveform_SQUARE:
        return L::Type_SQUARE;
    case LfoParamBlock::Waveform_SAW:
        return L::Type_SAW;
    case LfoParamBlock::Waveform_PARABOLA:
        return L::Type_PARABOLA;
    case LfoParamBlock::Waveform_BIPHASE:
        return L::Type_TWO_PHASE;
    case LfoParamBlock::Waveform_N_PHASE:
        return L::Type_N_PHASE;
    case LfoParamBlock::Waveform_VARISLOPE:
        return L::Type_VARISLOPE;
    case LfoParamBlock::Waveform_NOISE:
        return L::Type_NOISE_FLT2;
    default:
        return L::Type_SINE;
    }
}

void LfoParamGroups::subscribe (ParamStateSet& params, int base,
                                fstb::util::NotificationFlagCascadeSingle& observer)
{
    using B = LfoParamBlock;
    // The four lists cover the eleven parameters once each (3 + 1 + 4 + 3), so a change to any of
    // them raises exactly one group.
    for (int p : {B::Param_CHAOS, B::Param_PH_DIST_AMT, B::Param_PH_DIST_OFS})
        params.add_observer (base + p, shape_);
    params.add_observer (base + B::Param_PHASE_SET, phase_);
    for (int p : {B::Param_SNH, B::Param_SMOOTH, B::Param_SIGN, B::Param_POLARITY})
        params.add_observer (base + p, mode_);
    for (int p : {B::Param_WAVEFORM, B::Param_VAR1, B::Param_VAR2})
        params.add_observer (base + p, wave_);
    // Cascading each group into observer lets the effect see any LFO change through one flag,
    // while update can still tell which group moved.
    for (auto* g : {&shape_, &phase_, &mode_, &wave_})
        g->add_observer (observer);
}

void LfoParamGroups::set_all() noexcept
{
    for (auto* g : {&shape_, &phase_, &mode_, &wave_})
        g->set();
}

bool LfoParamGroups::update (dsp::ctrl::lfo::LfoModule& lfo, const ParamStateSet& params, int base,
                             bool force) noexcept
{
    // A one-element array lets the single-module form share the array path.
    dsp::ctrl::lfo::LfoModule* const lfo_arr[1] = {&lfo};
    return update (lfo_arr, 1, params, base, force);
}

bool LfoParamGroups::update (dsp::ctrl::lfo::LfoModule* const* lfo_arr, int nbr_lfo,
                             const ParamStateSet& params, int base, bool force) noexcept
{
    using B = LfoParamBlock;
    // Reads the ramp target, not the block's start or end value, so these parameters reach the LFO
    // at once, without smoothing.
    const auto tgt = [&] (int p) { return params.get_val_tgt_nat (base + p); };
    const auto lfos = [&] (auto&& fnc)
    {
        for (int i = 0; i < nbr_lfo; ++i)
            fnc (*lfo_arr[i]);
    };
    if (shape_.get_state() || force)
    {
        // Each flag is cleared before its values are read, so a change notified after this point
        // raises it again for the next call.
        shape_.clear();
        const double chaos = tgt (B::Param_CHAOS);
        const double dist = tgt (B::Param_PH_DIST_AMT);
        const double ofs = tgt (B::Param_PH_DIST_OFS);
        lfos (
            [&] (dsp::ctrl::lfo::LfoModule& lfo)
            {
                lfo.set_chaos (chaos);
                lfo.set_phase_dist (dist);
                lfo.set_phase_dist_ofs (ofs);
            });
    }
    bool phase_set = false;
    if (phase_.get_state() || force)
    {
        phase_.clear();
        double p = tgt (B::Param_PHASE_SET);
        // A phase set of 1 or more, a full turn, is taken as 0.
        if (p >= 1)
            p = 0;
        // Only the first module gets the phase, and the result is still true when nbr_lfo is 0.
        if (nbr_lfo > 0)
            lfo_arr[0]->set_phase (p);
        phase_set = true;
    }
    if (mode_.get_state() || force)
    {
        mode_.clear();
        const double snh = tgt (B::Param_SNH);
        const double smooth = tgt (B::Param_SMOOTH);
        // Sign and polarity act as switches: a native value of 0.5 or more counts as on.
        const bool sign = tgt (B::Param_SIGN) >= 0.5;
        const bool polarity = tgt (B::Param_POLARITY) >= 0.5;
        lfos (
            [&] (dsp::ctrl::lfo::LfoModule& lfo)
            {
                lfo.set_snh (snh);
                lfo.set_smooth (smooth);
                lfo.set_sign (sign);
                lfo.set_polarity (polarity);
            });
    }
    if (wave_.get_state() || force)
    {
        wave_.clear();
        // The waveform is rounded to the nearest choice, e.g. 2.6 gives 3 (saw), and a value
        // outside the list falls back to sine in conv_waveform_to_type.
        const int type = conv_waveform_to_type (int (std::lround (tgt (B::Param_WAVEFORM))));
        const double var1 = tgt (B::Param_VAR1);
        const double var2 = tgt (B::Param_VAR2);
        lfos (
            [&] (dsp::ctrl::lfo::LfoModule& lfo)
            {
                lfo.select_type (type);
                lfo.set_variation (0, var1);
                lfo.set_variation (1, var2);
            });
    }
    // Only the phase group is reported, so the caller knows when to place the other modules
    // against the first.
    return phase_set;
}

} // namespace mfx::pi
