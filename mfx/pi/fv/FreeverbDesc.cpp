/*
 * Builds the reverb's descriptor: its identity, tags, channel preference and eight global
 * parameters, each created as a shared descriptor and added to desc_set_ at the index its Param
 * enumerator names. Reflectivity and damping use a saturating map over 0 to 0.995. The two levels
 * use a pseudo-log map shown in dB. Width is linear from 0 to 1 and shown as a percentage, and
 * mode is a two-entry enum. Both cuts are log-mapped frequencies in Hz built by make_cut.
 */
#include "mfx/pi/fv/FreeverbDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx::pi::fv
{

namespace
{

using SatDesc = param::TplMapped<param::MapSat<std::ratio<995, 1000>, std::ratio<1, 2>>>;
using LogDesc = param::TplMapped<param::MapLog>;
using LevelDesc = param::TplMapped<param::MapPseudoLog>;

// Display types handed to the descriptors: display_percent for 0-to-1 values shown in %,
// display_db for linear gains shown in dB.
constexpr int display_percent = 1;
constexpr int display_db = 4;

// Builds a log-mapped fader from nat_min to nat_max Hz and tags it with the Hz frequency category;
// names holds the newline-separated labels, from longest to shortest.
std::shared_ptr<LogDesc> make_cut (double nat_min, double nat_max, const char* names)
{
    auto desc = std::make_shared<LogDesc> (nat_min, nat_max, names, "Hz", 0, 0, "%5.0f");
    desc->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    return desc;
}

} // namespace

FreeverbDesc::FreeverbDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "freeverb";
    info_.name = "Freeverb";
    info_.tag_list = {"reverb", "spatial"};
    info_.chn_pref = 2;

    desc_set_.add_glob (Param_REFLECT,
                        std::make_shared<SatDesc> (0, 0.995, "Reflectivity\nReflect\nRf", "%",
                                                   display_percent, 0, "%5.1f"));
    desc_set_.add_glob (Param_DAMP, std::make_shared<SatDesc> (0, 0.995, "Damping\nDamp\nD", "%",
                                                               display_percent, 0, "%5.1f"));
    // The wet level reaches 4 in natural units, four times the dry level's maximum of 1.
    desc_set_.add_glob (Param_LVL_WET,
                        std::make_shared<LevelDesc> (0, 4, "Level Wet\nLvl Wet\nWet\nWL", "dB",
                                                     display_db, 0, "%+5.1f"));
    desc_set_.add_glob (Param_LVL_DRY,
                        std::make_shared<LevelDesc> (0, 1, "Level Dry\nLvl Dry\nDry\nDL", "dB",
                                                     display_db, 0, "%+5.1f"));

    // Width is built apart from the add_glob call because its display type can only be set on the
    // object after construction.
    auto width = std::make_shared<param::TplLin> (0, 1, "Width\nW", "%", 0, "%5.1f");
    width->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (Param_WIDTH, std::move (width));

    desc_set_.add_glob (
        Param_MODE, std::make_shared<param::TplEnum> ("Normal\nFreeze", "Mode\nM", "", 0, "%s"));
    // The cut ranges overlap: the low cut goes up to 4000 Hz and the high cut starts at 500 Hz.
    desc_set_.add_glob (Param_LOCUT, make_cut (20, 4000, "Low Cut\nLow C\nLC"));
    desc_set_.add_glob (Param_HICUT, make_cut (500, 20000, "High Cut\nHigh C\nHC"));
}

} // namespace mfx::pi::fv
