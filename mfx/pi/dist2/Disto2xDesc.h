#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::dist2
{

/** Descriptor of the double distortion: identity "dist2" and 18 parameters: crossover,
    input low-pass, attack and sustain gain modifiers, two distortion stages of five
    parameters each (from Param_S1_HPF_FREQ and Param_S2_HPF_FREQ, laid out as StageParam), the
    stage and band mixes, density and threshold. Built on any thread, immutable
    afterwards. */
class Disto2xDesc : public piapi::PluginDescInterface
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

    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

private:
    /** Defines the five parameters of one stage from index base; stage fills the names. */
    void add_stage_params (int stage, int base);

    ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

} // namespace mfx::pi::dist2
