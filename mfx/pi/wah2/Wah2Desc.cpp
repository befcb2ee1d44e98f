/*
 * Builds the modelled wah-wah's descriptor: identity "wah2", a filter tag, a plain Position
 * parameter flagged as the main control, and a Type enumeration. Type's six newline-separated
 * labels follow the order of the model table in Wah2.cpp.
 */
#include "mfx/pi/wah2/Wah2Desc.h"

#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"

#include <memory>

namespace mfx::pi::wah2
{

Wah2Desc::Wah2Desc() : PluginDescBase (Param_NBR_ELT)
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

} // namespace mfx::pi::wah2
