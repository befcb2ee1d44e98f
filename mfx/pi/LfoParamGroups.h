#pragma once

#include "fstb/util/NotificationFlagCascadeSingle.h"

namespace mfx::dsp::ctrl::lfo
{
class LfoModule;
}

namespace mfx::pi
{

class ParamDescSet;
class ParamStateSet;

/** The change groups of an effect's LFO parameter block (see LfoParamBlock) and the way their
    values reach an LfoModule: shape (chaos, phase distortion amount and offset), phase (phase
    set, 1 or more taken as 0), mode (sample and hold, smoothing, sign, polarity) and wave
    (waveform, variations). Every value is the parameter's ramp target. The effect keeps its
    own speed group. Subscriptions on the set-up thread; update on the audio thread. */
class LfoParamGroups
{
public:
    /** LfoModule type of a waveform choice; 0 (sine) for anything outside the list. */
    static int conv_waveform_to_type (int waveform) noexcept;

    /** Gives the block at base its default values: the waveform choice given, phase distortion
        amount 0.5, everything else 0. Set-up thread. */
    static void set_defaults (ParamStateSet& params, const ParamDescSet& desc_set, int base,
                              int waveform) noexcept;
    /** Subscribes the four groups to the block at base, and makes observer (the effect's LFO
        group) observe each of them. */
    void subscribe (ParamStateSet& params, int base,
                    fstb::util::NotificationFlagCascadeSingle& observer);
    /** Raises every group. */
    void set_all() noexcept;
    /** Applies each group whose flag is set (clearing it), or all of them when force.
        Returns true when the phase was set. */
    bool update (dsp::ctrl::lfo::LfoModule& lfo, const ParamStateSet& params, int base,
                 bool force) noexcept;
    /** The same for the nbr_lfo modules of lfo_arr, which share every setting but the phase:
        the phase goes to the first module only, and the owner places the others against it.
        Returns true when the phase was set. */
    bool update (dsp::ctrl::lfo::LfoModule* const* lfo_arr, int nbr_lfo,
                 const ParamStateSet& params, int base, bool force) noexcept;

private:
    fstb::util::NotificationFlagCascadeSingle shape_;
    fstb::util::NotificationFlagCascadeSingle phase_;
    fstb::util::NotificationFlagCascadeSingle mode_;
    fstb::util::NotificationFlagCascadeSingle wave_;
};

} // namespace mfx::pi
