#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::smood
{

/** Descriptor of "Skool-Mood": identity "smood" and 19 parameters (speed, width, depth,
    phase mix, feedback level, stereo difference, channel crossmix, stereo panning, then the
    LFO block from Param_LFO_BASE). Built on any thread, immutable afterwards. */
class SkoolMoodDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_WIDTH,
        Param_DEPTH,
        Param_PHASE_MIX,
        Param_FDBK_LEVEL,
        Param_STEREO_DIFF,
        Param_CROSSMIX,
        Param_PAN,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    SkoolMoodDesc();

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

} // namespace mfx::pi::smood
