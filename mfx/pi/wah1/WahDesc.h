#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::wah1
{

/** Descriptor of the wah-wah: identity "wah1" and 2 parameters (frequency, selectivity).
    Built on any thread, immutable afterwards. */
class WahDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_FREQ = 0,
        Param_Q,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    WahDesc();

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

} // namespace mfx::pi::wah1
