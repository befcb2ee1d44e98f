/*
 * Builds the descriptor of an eight-band gate/expander: it sets the identity, name variants and
 * tags, then registers the global level followed by one level parameter per band, each band's
 * names built from its frequency range.
 */
#include "mfx/pi/qllr/QuellarDesc.h"

#include "mfx/pi/qllr/LevelParamDesc.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <string>

namespace mfx::pi::qllr
{

namespace
{

constexpr const char* band_range_txt[QuellarDesc::nbr_bands] = {
    "20-125", "125-250", "250-500", "500-1k", "1k-2k", "2k-4k", "4k-8k", "8k-20k"};

} // namespace

QuellarDesc::QuellarDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "quellar";
    info_.name = "Quellar\nQuellr\nQuel";
    info_.tag_list = {"noise-reduction", "dyn:gate/expander", "multiband"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_GLOBAL_LEVEL, LevelParamDesc::make_global (Param_GLOBAL_LEVEL));
    for (int band = 0; band < nbr_bands; ++band)
        add_band_level_param (band);
}

void QuellarDesc::add_band_level_param (int band)
{
    const std::string range = band_range_txt[band];
    // Newline-separated name variants; for band 3 this gives "Band 500-1k level\nLevel 500-1k\nLvl
    // 500-1k\n500-1k\nB%dL".
    const std::string names =
        "Band " + range + " level\nLevel " + range + "\nLvl " + range + "\n" + range + "\nB%dL";
    // Band 0 lands on index 1 and band 7 on index 8, the last of the nine.
    const int index = Param_BAND_LEVEL_0 + band;
    desc_set_.add_glob (index, LevelParamDesc::make_band (names.c_str(), index));
}

} // namespace mfx::pi::qllr
