/*
 * Builds the five parameter descriptions of the filter squeezer: a logarithmic cutoff, two linear
 * 0-to-1 percentages, a logarithmic drive shown in decibels, and a three-way foldback choice. The
 * foldback order (hard, soft, none) gives indices 0, 1 and 2, which Squeezer maps to filter_a,
 * filter_b and filter_c.
 */
#include "mfx/pi/lpfs/SqueezerDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::lpfs
{

namespace
{

constexpr int display_percent = 1;
constexpr int display_db = 4;

// Linear from 0 to 1, shown as a percentage with one decimal.
std::shared_ptr<param::TplLin> make_percent (const char* names)
{
    auto desc = std::make_shared<param::TplLin> (0, 1, names, "%", 0, "%5.1f");
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

SqueezerDesc::SqueezerDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "lpfs";
    info_.name = "Filter Squeezer\nSqueezer";
    info_.tag_list = {"eq:filter"};
    info_.chn_pref = 0;

    // 20 Hz to 20480 Hz, which is ten octaves, mapped logarithmically.
    auto freq = std::make_shared<param::TplMapped<param::MapLog>> (
        20, 20480, "F\nFreq\nFrequency\nCutoff Frequency", "Hz", 0, 0, "%5.0f");
    freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    freq->set_flags (piapi::ParamDescInterface::Flags_MAIN_CONTROL);
    desc_set_.add_glob (Param_FREQ, std::move (freq));

    desc_set_.add_glob (Param_RESO, make_percent ("R\nReso\nResonance"));
    desc_set_.add_glob (Param_COLOR, make_percent ("C\nColor"));
    // A linear gain from 0.125 to 32, which is about -18 dB to +30 dB.
    desc_set_.add_glob (Param_DRIVE, std::make_shared<param::TplMapped<param::MapLog>> (
                                         0.125, 32, "D\nDrive", "dB", display_db, 0, "%+5.1f"));
    desc_set_.add_glob (Param_FOLDBACK, std::make_shared<param::TplEnum> (
                                            "Hard\nSoft\nNone", "F\nFold\nFoldback", "", 0, "%s"));
}

} // namespace mfx::pi::lpfs
