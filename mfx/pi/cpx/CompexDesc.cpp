/*
 * Builds the compressor-expander's descriptor: its identity, its tags and seven global parameters.
 * Their natural values are what Compex reads: ratios as slopes, threshold, makeup and knee in log2
 * units, and times in seconds.
 */
#include "mfx/pi/cpx/CompexDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::cpx
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;
using RatioDesc = param::TplMapped<param::MapRatio>;

constexpr int display_thousandths = 2;
constexpr int display_db_of_octaves = 5;
constexpr int display_ratio_inv = 14;

/** A level in octaves (base-2 logarithm of a gain), shown in dB. */
std::shared_ptr<param::TplLin> make_octaves (double nat_min, double nat_max, const char* names,
                                             const char* format)
{
    // The natural range stays linear in octaves, and only the display type switches the shown
    // value to dB. For example, a threshold of −2 shows as about −12.0.
    auto desc = std::make_shared<param::TplLin> (nat_min, nat_max, names, "dB", 0, format);
    desc->use_disp_num().set_display_type (display_db_of_octaves); // scale 20 log10 2
    return desc;
}

} // namespace

CompexDesc::CompexDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "compex";
    info_.name = "CompEx";
    info_.tag_list = {"dyn:compressor", "dyn:gate/expander"};
    info_.chn_pref = 0;

    // Both ratios run downwards: 4 at the bottom, 1 in the middle, 1/16 at the top.
    desc_set_.add_glob (Param_RATIO_HI,
                        std::make_shared<RatioDesc> (
                            0.0625, 4, "RH\nRHi\nR.High\nRatio High\nRatio above threshold", "",
                            display_ratio_inv, 0, "%.1f"));
    desc_set_.add_glob (
        Param_RATIO_LO,
        std::make_shared<RatioDesc> (0.0625, 4, "RL\nRLo\nR.Low\nRatio Low\nRatio below threshold",
                                     "", display_ratio_inv, 0, "%.1f"));
    // The bottom of −14 equals lvl_floor in Compex.cpp, where the curve's gain change is fully
    // faded out.
    desc_set_.add_glob (Param_THRESHOLD,
                        make_octaves (-14, 2, "Th\nThr\nThres\nThreshold", "%+5.1f"));
    // Times are in seconds, as compute_coef in Compex.cpp takes them: 0.1 ms to 100 ms for attack
    // and 1 ms to 1 s for release.
    desc_set_.add_glob (Param_ATTACK,
                        std::make_shared<LogDesc> (0.0001, 0.1, "A\nAtk\nAttack\nAttack Time", "ms",
                                                   display_thousandths, 0, "%5.1f"));
    desc_set_.add_glob (Param_RELEASE,
                        std::make_shared<LogDesc> (0.001, 1, "R\nRls\nRelease\nRelease Time", "ms",
                                                   display_thousandths, 0, "%4.1f"));
    desc_set_.add_glob (Param_GAIN, make_octaves (-8, 8, "G\nGain\nMakeup gain", "%+5.1f"));
    // Knee shape is the full knee width. Compex halves it, after applying a floor of 0.01.
    desc_set_.add_glob (Param_KNEE_SHAPE,
                        make_octaves (0, 4, "KS\nKnSh\nKnee S\nKnee shape", "%4.1f"));
}

} // namespace mfx::pi::cpx
