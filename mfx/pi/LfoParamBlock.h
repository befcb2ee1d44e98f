#pragma once

namespace mfx::pi
{

class ParamDescSet;

/** The eleven parameters that drive a modulation effect's LFO (waveform, sample and hold,
    smoothing, chaos, phase distortion, sign, polarity, two variations, phase set), defined
    in the same order by every effect that has one. Set-up thread only. */
class LfoParamBlock
{
public:
    /** Offsets from the block's first index. */
    enum Param
    {
        Param_WAVEFORM = 0,
        Param_SNH,
        Param_SMOOTH,
        Param_CHAOS,
        Param_PH_DIST_AMT,
        Param_PH_DIST_OFS,
        Param_SIGN,
        Param_POLARITY,
        Param_VAR1,
        Param_VAR2,
        Param_PHASE_SET,

        Param_NBR_ELT
    };

    /** Choices of the waveform parameter. */
    enum Waveform
    {
        Waveform_SINE = 0,
        Waveform_TRIANGLE,
        Waveform_SQUARE,
        Waveform_SAW,
        Waveform_PARABOLA,
        Waveform_BIPHASE,
        Waveform_N_PHASE,
        Waveform_VARISLOPE,
        Waveform_NOISE,

        Waveform_NBR_ELT
    };

    /** How the long sample-and-hold names are written: "Sample & Hold" (title case, the
        harmonic tremolo's) or "Sample & hold". */
    enum SnhNames
    {
        SnhNames_TITLE = 0,
        SnhNames_SENTENCE
    };

    /** Defines the block's parameters at indexes base to base + Param_NBR_ELT - 1 of
        category 0. Throws std::out_of_range when the set has no room for them and
        std::bad_alloc when memory runs out. */
    static void add (ParamDescSet& desc_set, int base, SnhNames snh_names);
};

} // namespace mfx::pi
