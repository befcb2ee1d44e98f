#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::flancho
{

/** Descriptor of the flanger/chorus "FlanCho": identity "flancho" and 11 parameters (speed,
    depth, delay, feedback, waveform type and shape, number of voices, phase set, mix, mix
    mode, oversampling). Built on any thread, immutable afterwards. */
class FlanchoDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_DEPTH,
        Param_DELAY,
        Param_FDBK,
        Param_WF_TYPE,
        Param_WF_SHAPE,
        Param_NBR_VOICES,
        Param_PHASE_SET,
        Param_MIX,
        Param_MIX_MODE,
        Param_OVRSPL,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    FlanchoDesc();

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

} // namespace mfx::pi::flancho
