/*
 * Fills the eight-notch descriptor: identity, tags, the global level from the shared level maker,
 * then three parameters for each notch at the indices notch_param gives.
 */
#include "mfx/pi/vskl/VaskelDesc.h"

#include "mfx/pi/qllr/LevelParamDesc.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::vskl
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;

constexpr int display_plain = 0;

} // namespace

VaskelDesc::VaskelDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "vaskel";
    info_.name = "Vaskel\nVaskl\nVask";
    info_.tag_list = {"noise-reduction", "dyn:gate/expander", "multiband"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_GLOBAL_LEVEL, qllr::LevelParamDesc::make_global (Param_GLOBAL_LEVEL));
    for (int notch = 0; notch < nbr_notches; ++notch)
        add_notch_params (notch);
}

// The names are printf-style patterns with one %d per variant, each filled with the 1-based notch
// number. For example, notch 0 is shown as notch 1, and its frequency sits at index 1.
void VaskelDesc::add_notch_params (int notch)
{
    // The names count the notches from 1.
    const int shown = notch + 1;

    // 20 to 20480 Hz on a logarithmic map, ten octaves up from 20 Hz.
    auto freq =
        std::make_shared<LogDesc> (20, 20480, "Notch %d frequency\nNotch %d freq\nN %d freq\nN%dF",
                                   "Hz", display_plain, shown, "%7.1f");
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (notch_param (notch, NotchParam_FREQ), std::move (freq));

    // 0.125 to 64 on a logarithmic map, nine octaves, with no unit.
    auto sel =
        std::make_shared<LogDesc> (0.125, 64, "Notch %d selectivity\nNotch %d Q\nN %d Q\nN%dQ", "",
                                   display_plain, shown, "%5.2f");
    desc_set_.add_glob (notch_param (notch, NotchParam_SEL), std::move (sel));

    desc_set_.add_glob (
        notch_param (notch, NotchParam_LEVEL),
        qllr::LevelParamDesc::make_band ("Notch %d level\nNotch %d lvl\nN %d lvl\nN%dL", shown));
}

} // namespace mfx::pi::vskl
