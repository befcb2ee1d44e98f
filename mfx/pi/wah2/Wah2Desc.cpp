#include "mfx/pi/wah2/Wah2Desc.h"

#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"

#include <memory>

namespace mfx::pi::wah2
{

Wah2Desc::Wah2Desc() : desc_set_ (Param_NBR_ELT)
{
    info_.unique_id = "wah2";
    info_.name = "Wah-wah (CryBaby)";
    info_.tag_list = {"eq:filter"};
    info_.chn_pref = 0;

    auto pos = std::make_shared<param::Simple> ("Position\nPos");
    pos->set_flags (piapi::ParamDescInterface::Flags_MAIN_CONTROL);
    desc_set_.add_glob (Param_POS, std::move (pos));

    desc_set_.add_glob (Param_TYPE,
                        std::make_shared<param::TplEnum> (
                            "GCB-95\nV-847\nOriginal\nMcCoy\nVocal\nExtreme", "Type", "", 0, "%s"));
}

piapi::PluginInfo Wah2Desc::get_info() const
{
    return info_;
}

void Wah2Desc::get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const
{
    nbr_i = 1;
    nbr_o = 1;
    nbr_s = 0;
}

int Wah2Desc::get_nbr_param (int categ) const
{
    return desc_set_.get_nbr_param (categ);
}

const piapi::ParamDescInterface& Wah2Desc::get_param_info (int categ, int index) const
{
    return desc_set_.get_param_info (categ, index);
}

} // namespace mfx::pi::wah2
