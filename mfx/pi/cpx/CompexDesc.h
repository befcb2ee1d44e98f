#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::cpx
{

/** Descriptor of the compressor-expander "CompEx": identity "compex" and 7 parameters
    (ratios above and below the threshold, threshold, attack, release, makeup gain, knee
    shape; levels in octaves). Built on any thread, immutable afterwards. */
class CompexDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_RATIO_HI = 0,
        Param_RATIO_LO,
        Param_THRESHOLD,
        Param_ATTACK,
        Param_RELEASE,
        Param_GAIN,
        Param_KNEE_SHAPE,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    CompexDesc();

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

} // namespace mfx::pi::cpx
