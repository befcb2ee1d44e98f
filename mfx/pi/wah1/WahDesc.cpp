#include "mfx/pi/wah1/WahDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::wah1
{

WahDesc::WahDesc() : desc_set_ (Param_NBR_ELT)
{
    info_.unique_id = "wah1";
    info_.name = "Wah-wah";
    info_.tag_list = {"eq:filter"};
    info_.chn_pref = 0;

    auto freq = std::make_shared<param::TplMapped<param::MapLog>> (120, 3840, "Frequency\nFreq",
                                                                   "Hz", 0, 0, "%6.1f");
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    freq->set_flags (piapi::ParamDescInterface::Flags_MAIN_CONTROL);
    desc_set_.add_glob (Param_FREQ, std::move (freq));

    desc_set_.add_glob (Param_Q, std::make_shared<param::TplMapped<param::MapLog>> (
                                     1, 32, "Selectivity\nQ", "", 0, 0, "%4.1f"));
}

piapi::PluginInfo WahDesc::get_info() const
{
    return info_;
}

void WahDesc::get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const
{
    nbr_i = 1;
    nbr_o = 1;
    nbr_s = 0;
}

int WahDesc::get_nbr_param (int categ) const
{
    return desc_set_.get_nbr_param (categ);
}

const piapi::ParamDescInterface& WahDesc::get_param_info (int categ, int index) const
{
    return desc_set_.get_param_info (categ, index);
}

} // namespace mfx::pi::wah1
