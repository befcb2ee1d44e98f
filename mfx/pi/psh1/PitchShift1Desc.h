#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::psh1
{

/** Descriptor of the pitch shifter: identity "psh1" and 2 parameters (pitch in octaves,
    window duration). Built on any thread, immutable afterwards. */
class PitchShift1Desc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_PITCH = 0,
        Param_WIN_DUR,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    PitchShift1Desc();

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

} // namespace mfx::pi::psh1
