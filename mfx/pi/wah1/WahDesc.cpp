/*
 * Builds the plain wah-wah's descriptor: identity "wah1", one filter tag, and two parameters
 * mapped through param::MapLog, each stored at its Param index. The first is a main-control
 * frequency from 120 to 3840 Hz, a 32:1 span. The second is a selectivity from 1 to 32.
 */
#include "mfx/pi/wah1/WahDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::wah1
{

WahDesc::WahDesc() : PluginDescBase (Param_NBR_ELT)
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

} // namespace mfx::pi::wah1
