/*
 * Fills the descriptor of the phase shifter: identity, name variants, tags and a stereo channel
 * preference. Then it adds one mapped or linear descriptor per parameter in enum order, closing
 * with the shared LFO block from Param_LFO_BASE.
 */
#include "mfx/pi/smood/SkoolMoodDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"
#include "mfx/pi/param/TplPan.h"

#include <memory>
#include <ratio>

namespace mfx::pi::smood
{

namespace
{

using SatDesc = param::TplMapped<param::MapSatBipolar<std::ratio<995, 1000>, std::ratio<1, 2>>>;

constexpr int display_percent = 1;

// Returns a linear parameter over nat_min..nat_max with a "%" unit and display type
// display_percent.
std::shared_ptr<param::TplLin> make_percent (double nat_min, double nat_max, const char* names,
                                             const char* format)
{
    auto desc = std::make_shared<param::TplLin> (nat_min, nat_max, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

SkoolMoodDesc::SkoolMoodDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "smood";
    info_.name = "Skool-Mood\nSklMood\nSMood";
    info_.tag_list = {"modulation", "spatial"};
    info_.chn_pref = 2;

    // Log mapping over 0.01 to 100 Hz; SkoolMood turns it into an LFO period of 1 / speed.
    auto speed = std::make_shared<param::TplMapped<param::MapLog>> (0.01, 100, "Sp\nSpd\nSpeed",
                                                                    "Hz", 0, 0, "%7.3f");
    speed->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_SPEED, std::move (speed));

    // Width above 1 is allowed: SkoolMood halves it, so half_width_ reaches 0.7.
    desc_set_.add_glob (Param_WIDTH, make_percent (0, 1.4, "Width\nWd", "%5.1f"));
    desc_set_.add_glob (Param_DEPTH, make_percent (0, 1, "Depth\nDp", "%5.1f"));
    desc_set_.add_glob (Param_PHASE_MIX,
                        std::make_shared<param::TplMapped<param::MapS<0>>> (
                            0, 1, "Phase Mix\nPh Mix\nMix\nM", "%", display_percent, 0, "%5.1f"));
    // The native range of -0.995 to 0.995 is the gain SkoolMood applies to the last stage's output
    // when it feeds it back to the first stage.
    desc_set_.add_glob (Param_FDBK_LEVEL,
                        std::make_shared<SatDesc> (-0.995, 0.995,
                                                   "Feedback level\nFdbk level\nFeedback\nFdbk\nF",
                                                   "%", display_percent, 0, "%+6.1f"));

    // A fraction of a turn between the channels' LFOs, shown in degrees.
    auto st_diff =
        std::make_shared<param::TplLin> (-0.5, 0.5, "Stereo difference\nWd", "°", 0, "%+4.0f");
    // Shown as degrees: native 0.25 displays as +90, and the range -0.5..0.5 as -180..+180.
    st_diff->use_disp_num().set_scale (360);
    desc_set_.add_glob (Param_STEREO_DIFF, std::move (st_diff));

    desc_set_.add_glob (
        Param_CROSSMIX,
        make_percent (-1, 1, "Channel crossmix\nChn crossmix\nChn Xmix\nChn X\nCx", "%+6.1f"));
    // Pan 0 is the centre; SkoolMood maps it through compute_pan_gain into opposite gains for the
    // two voices.
    desc_set_.add_glob (Param_PAN,
                        std::make_shared<param::TplPan> ("Stereo panning\nPanning\nPan", 0));

    LfoParamBlock::add (desc_set_, Param_LFO_BASE, LfoParamBlock::SnhNames_SENTENCE);
}

} // namespace mfx::pi::smood
