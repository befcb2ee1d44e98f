/*
 * Fills the descriptor with its identity, its newline-separated names (longest first) and three
 * parameter descriptions. Tone (0 to 1) and Mid Boost (-1 to 1) are linear percent values; Mid
 * Frequency runs from 300 to 1200 Hz on a logarithmic map.
 */
#include "mfx/pi/dtone1/DistToneDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dtone1
{

namespace
{

constexpr int display_percent = 1;

// A linear range from nat_min to 1 with the unit "%", given display_percent as its display type.
std::shared_ptr<param::TplLin> make_percent (double nat_min, const char* names, const char* format)
{
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

DistToneDesc::DistToneDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "dtone1";
    info_.name = "Distortion Tone Stage\nDistortion Tone\nDist Tone";
    info_.tag_list = {"eq:tilt"};
    info_.chn_pref = 0;

    desc_set_.add_glob (Param_TONE, make_percent (0, "Tone", "%5.1f"));
    desc_set_.add_glob (Param_MID, make_percent (-1, "Mid Boost\nMid", "%+6.1f"));

    auto freq = std::make_shared<param::TplMapped<param::MapLog>> (
        300, 1200, "Mid Frequency\nMid Freq\nMidF", "Hz", 0, 0, "%4.0f");
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_MID_FREQ, std::move (freq));
}

} // namespace mfx::pi::dtone1
