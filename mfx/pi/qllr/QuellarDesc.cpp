#include "mfx/pi/qllr/QuellarDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <string>

namespace mfx::pi::qllr
{

namespace
{

using LevelDesc = param::TplMapped<param::MapPiecewiseLinLog>;

constexpr int display_db = 4;
constexpr const char* level_format = "%+6.1f";

constexpr const char* band_range_txt[QuellarDesc::nbr_bands] = {
    "20-125", "125-250", "250-500", "500-1k", "1k-2k", "2k-4k", "4k-8k", "8k-20k"};

} // namespace

QuellarDesc::QuellarDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "quellar";
    info_.name = "Quellar\nQuellr\nQuel";
    info_.tag_list = {"noise-reduction", "dyn:gate/expander", "multiband"};
    info_.chn_pref = 0;

    add_global_level_param();
    for (int band = 0; band < nbr_bands; ++band)
        add_band_level_param (band);
}

void QuellarDesc::add_global_level_param()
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

void QuellarDesc::add_band_level_param (int band)
{
    // Linear from 0 to 1/256 (-48.2 dB) over the first quarter, then -48.2 to +24.1 dB.
    const std::string range = band_range_txt[band];
    const std::string names =
        "Band " + range + " level\nLevel " + range + "\nLvl " + range + "\n" + range + "\nB%dL";
    const int index = Param_BAND_LEVEL_0 + band;
    auto desc =
        std::make_shared<LevelDesc> (0, 16, names.c_str(), "dB", display_db, index, level_format);
    auto& map = desc->use_mapper();
    map.set_first_node (0);
    map.add_node (0.25, 1.0 / 256, false);
    map.add_node (1, 16, true);
    desc_set_.add_glob (index, std::move (desc));
}

} // namespace mfx::pi::qllr
