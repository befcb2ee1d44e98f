#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::tremh
{

/** Descriptor of the harmonic tremolo: identity "harmotremo" and 20 parameters: speed,
    amount, bass, treble, cutoff, gain saturation, bias, tone, stereo, then the LFO block
    from Param_LFO_BASE. Built on any thread, immutable afterwards. */
class HarmTremDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_AMOUNT,
        Param_BASS,
        Param_TREBLE,
        Param_CUTOFF_FREQ,
        Param_GAIN_SAT,
        Param_BIAS,
        Param_TONE,
        Param_STEREO,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    HarmTremDesc();

    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

private:
    ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

} // namespace mfx::pi::tremh
