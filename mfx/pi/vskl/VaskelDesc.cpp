#include "mfx/pi/vskl/VaskelDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::vskl
{

namespace
{

using LevelDesc = param::TplMapped<param::MapPiecewiseLinLog>;
using LogDesc = param::TplMapped<param::MapLog>;

constexpr int display_plain = 0;
constexpr int display_db = 4;
constexpr const char* level_format = "%+6.1f";

} // namespace

VaskelDesc::VaskelDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "vaskel";
    info_.name = "Vaskel\nVaskl\nVask";
    info_.tag_list = {"noise-reduction", "dyn:gate/expander", "multiband"};
    info_.chn_pref = 0;

    add_global_level_param();
    for (int notch = 0; notch < nbr_notches; ++notch)
        add_notch_params (notch);
}

void VaskelDesc::add_global_level_param()
{
    // -140 to -80 dB over the first three quarters of the travel, -80 to 0 dB over the rest.
    auto desc = std::make_shared<LevelDesc> (1e-7, 1, "Global level\nGlob level\nGlob lvl\nGLvl",
                                             "dB", display_db, Param_GLOBAL_LEVEL, level_format);
    auto& map = desc->use_mapper();
    map.set_first_node (1e-7);
    map.add_node (0.75, 1e-4, true);
    map.add_node (1, 1, true);
    desc_set_.add_glob (Param_GLOBAL_LEVEL, std::move (desc));
}

void VaskelDesc::add_notch_params (int notch)
{
    // The names count the notches from 1.
    const int shown = notch + 1;

    auto freq =
        std::make_shared<LogDesc> (20, 20480, "Notch %d frequency\nNotch %d freq\nN %d freq\nN%dF",
                                   "Hz", display_plain, shown, "%7.1f");
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (notch_param (notch, NotchParam_FREQ), std::move (freq));

    auto sel =
        std::make_shared<LogDesc> (0.125, 64, "Notch %d selectivity\nNotch %d Q\nN %d Q\nN%dQ", "",
                                   display_plain, shown, "%5.2f");
    desc_set_.add_glob (notch_param (notch, NotchParam_SEL), std::move (sel));

    // Linear from 0 to 1/256 (-48.2 dB) over the first quarter, then -48.2 to +24.1 dB.
    auto level = std::make_shared<LevelDesc> (0, 16, "Notch %d level\nNotch %d lvl\nN %d lvl\nN%dL",
                                              "dB", display_db, shown, level_format);
    auto& map = level->use_mapper();
    map.set_first_node (0);
    map.add_node (0.25, 1.0 / 256, false);
    map.add_node (1, 16, true);
    desc_set_.add_glob (notch_param (notch, NotchParam_LEVEL), std::move (level));
}

} // namespace mfx::pi::vskl
