#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::dist3
{

/** Descriptor of the amp-style distortion "Distortion 3": identity "dist3" and 14 parameters
    (input filter, gain, slew-rate limits, class, bias shaping, distortion curve, power-supply
    model, output low-pass). Built on any thread, immutable afterwards. */
class Dist3Desc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_HPF_FREQ = 0,
        Param_GAIN,
        Param_SRL_IN,
        Param_CLASS,
        Param_BIAS_S,
        Param_BIAS_D,
        Param_BIAS_LPF_FREQ,
        Param_BIAS_SRC,
        Param_TYPE,
        Param_SRL_OUT,
        Param_PSU_OVRL,
        Param_PSU_LOAD,
        Param_PSU_FREQ,
        Param_LPF_FREQ,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Dist3Desc();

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

} // namespace mfx::pi::dist3
