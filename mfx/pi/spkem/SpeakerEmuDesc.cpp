/*
 * Builds the speaker emulator's descriptor: its identity, its names separated by newlines from
 * longest to shortest, its tags, and seven global parameters registered under their Param indices.
 * Levels and frequencies use log-mapped descriptions from the two local helpers, and the comb
 * level is linear.
 */
#include "mfx/pi/spkem/SpeakerEmuDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::spkem
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;

constexpr int display_percent = 1;
constexpr int display_db = 4;

std::shared_ptr<LogDesc> make_level (double nat_min, double nat_max, const char* names)
{
    // Levels are natural gain factors, shown in dB with a forced sign.
    return std::make_shared<LogDesc> (nat_min, nat_max, names, "dB", display_db, 0, "%+5.1f");
}

std::shared_ptr<LogDesc> make_freq (double nat_min, double nat_max, const char* names)
{
    auto desc = std::make_shared<LogDesc> (nat_min, nat_max, names, "Hz", 0, 0, "%4.0f");
    desc->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    return desc;
}

} // namespace

SpeakerEmuDesc::SpeakerEmuDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "spkemu1";
    info_.name = "Speaker emulator\nSpeaker emu\nSpk emu";
    info_.tag_list = {"amp-simulator", "guitar"};
    info_.chn_pref = 0;

    // The choices map to type indices 0, 1 and 2, one for each of SpeakerEmu's three prototype
    // tables.
    desc_set_.add_glob (Param_TYPE,
                        std::make_shared<param::TplEnum> ("0\n1A\n1B", "Type", "", 0, "%s"));
    // Mid level 1 to 4 shows as 0 to about +12 dB, and treble level 0.001 to 0.1 shows as -60 to
    // -20 dB.
    desc_set_.add_glob (Param_MID_LVL, make_level (1, 4, "Mid level\nMid lvl\nM Lvl"));
    desc_set_.add_glob (Param_MID_FREQ, make_freq (1500, 3000, "Mid frequency\nMid freq\nM freq"));
    desc_set_.add_glob (Param_TREBLE_LVL,
                        make_level (0.001, 0.1, "Treble level\nTreble lvl\nT Lvl"));
    desc_set_.add_glob (Param_TREBLE_FREQ,
                        make_freq (4000, 8000, "Treble frequency\nTreble freq\nT freq"));

    // Comb level is the coefficient c of the reflection comb, from 0 to 0.5, shown in percent.
    auto comb =
        std::make_shared<param::TplLin> (0, 0.5, "Comb level\nComb lvl\nC Lvl", "%", 0, "%4.1f");
    comb->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (Param_COMB_LVL, std::move (comb));

    desc_set_.add_glob (Param_CHANNELS, std::make_shared<param::TplEnum> (
                                            "All\nLeft\nRight", "Channels\nChn", "", 0, "%s"));
}

} // namespace mfx::pi::spkem
