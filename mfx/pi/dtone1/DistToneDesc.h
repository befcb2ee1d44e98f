#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::dtone1
{

/** Descriptor of the distortion tone stage: identity "dtone1" and 3 parameters (tone, mid
    boost, mid frequency). Built on any thread, immutable afterwards. */
class DistToneDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_TONE = 0,
        Param_MID,
        Param_MID_FREQ,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistToneDesc();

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

} // namespace mfx::pi::dtone1
