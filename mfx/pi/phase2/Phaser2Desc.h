#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::phase2
{

/** Descriptor of the phaser "Phaser AP": identity "phaser2" and 18 parameters (speed, phase
    mix, feedback level, number of stages, frequency range, feedback source, then the LFO
    block from Param_LFO_BASE). Built on any thread, immutable afterwards. */
class Phaser2Desc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_PHASE_MIX,
        Param_FDBK_LEVEL,
        Param_NBR_STAGES,
        Param_FREQ_MIN,
        Param_FREQ_MAX,
        Param_FDBK_SRC,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Phaser2Desc();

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

} // namespace mfx::pi::phase2
