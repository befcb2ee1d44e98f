#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi
{

/** Common body of the effect descriptors: the identity in `info_`, the global parameters in
    `desc_set_`, one output pin and a fixed number of input pins, no side-chain pin. The
    derived constructor fills both; immutable afterwards. */
class PluginDescBase : public piapi::PluginDescInterface
{
public:
    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

protected:
    /** nbr_param global parameters, all to be added by the derived constructor. Throws
        std::bad_alloc when memory runs out. */
    explicit PluginDescBase (int nbr_param, int nbr_i = 1);

    ParamDescSet desc_set_;
    piapi::PluginInfo info_;

private:
    int nbr_i_;
};

} // namespace mfx::pi
