#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dist2
{

/** Descriptor of the double distortion: identity "dist2" and 18 parameters: crossover,
    input low-pass, attack and sustain gain modifiers, two distortion stages of five
    parameters each (from Param_S1_HPF_FREQ and Param_S2_HPF_FREQ, laid out as StageParam), the
    stage and band mixes, density and threshold. Built on any thread, immutable
    afterwards. */
class Disto2xDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_XOVER_FREQ = 0,
        Param_LPF_FREQ,
        Param_ATK_GAIN,
        Param_SUS_GAIN,
        Param_S1_HPF_FREQ,
        Param_S1_BIAS,
        Param_S1_TYPE,
        Param_S1_GAIN,
        Param_S1_LPF_FREQ,
        Param_S2_HPF_FREQ,
        Param_S2_BIAS,
        Param_S2_TYPE,
        Param_S2_GAIN,
        Param_S2_LPF_FREQ,
        Param_S12_MIX,
        Param_LB_MIX,
        Param_DENSITY,
        Param_THRESHOLD,

        Param_NBR_ELT
    };

    /** The parameters of one distortion stage, from Param_S1_HPF_FREQ or Param_S2_HPF_FREQ. */
    enum StageParam
    {
        StageParam_HPF_FREQ = 0,
        StageParam_BIAS,
        StageParam_TYPE,
        StageParam_GAIN,
        StageParam_LPF_FREQ,

        StageParam_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Disto2xDesc();

private:
    /** Defines the five parameters of one stage from index base; stage fills the names. */
    void add_stage_params (int stage, int base);
};

} // namespace mfx::pi::dist2
