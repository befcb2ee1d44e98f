/*
 * Answers the host's descriptor queries from what the derived constructor left behind. It returns
 * the stored info_, reports nbr_i_ inputs with one output and no side-chain, and passes parameter
 * lookups straight to desc_set_.
 */
#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi
{

PluginDescBase::PluginDescBase (int nbr_param, int nbr_i) : desc_set_ (nbr_param), nbr_i_ (nbr_i) {}

piapi::PluginInfo PluginDescBase::get_info() const
{
    return info_;
}

void PluginDescBase::get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const
{
    nbr_i = nbr_i_;
    nbr_o = 1;
    nbr_s = 0;
}

int PluginDescBase::get_nbr_param (int categ) const
{
    return desc_set_.get_nbr_param (categ);
}

const piapi::ParamDescInterface& PluginDescBase::get_param_info (int categ, int index) const
{
    return desc_set_.get_param_info (categ, index);
}

} // namespace mfx::pi
