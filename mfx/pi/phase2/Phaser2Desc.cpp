/*
 * Fills the phaser's descriptor: its identity, then one global parameter per Param index. Each
 * parameter gets a range, names from longest to shortest separated by newlines, a unit and a
 * printf format. add_glob takes the index explicitly, so the calls could come in any order.
 */
#include "mfx/pi/phase2/Phaser2Desc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx::pi::phase2
{

namespace
{

using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;
using SatDesc = param::TplMapped<param::MapSatBipolar<std::ratio<995, 1000>, std::ratio<1, 2>>>;

constexpr int display_percent = 1;

/** 20 Hz to 20.48 kHz, one octave every tenth of the travel, linear within the octave. */
std::shared_ptr<CurveDesc> make_freq (const char* names)
{
    // 20 x 2^10 = 20480, so the two ends are exactly ten octaves apart: one octave per tenth of
    // the travel.
    auto desc = std::make_shared<CurveDesc> (20, 20480, names, "Hz", 0, 0, "%4.0f");
    desc->use_mapper().set_log_curve (10, 2);
    desc->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    return desc;
}

} // namespace

Phaser2Desc::Phaser2Desc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "phaser2";
    info_.name = "Phaser AP";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 2;

    // Four decades on a logarithmic map.
    auto speed = std::make_shared<param::TplMapped<param::MapLog>> (0.01, 100, "Sp\nSpd\nSpeed",
                                                                    "Hz", 0, 0, "%7.3f");
    speed->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_SPEED, std::move (speed));

    desc_set_.add_glob (Param_PHASE_MIX,
                        std::make_shared<param::TplMapped<param::MapS<0>>> (
                            0, 1, "Phase Mix\nPh Mix\nMix\nM", "%", display_percent, 0, "%5.1f"));

    desc_set_.add_glob (Param_FDBK_LEVEL,
                        std::make_shared<SatDesc> (-0.995, 0.995,
                                                   "Feedback level\nFdbk level\nFeedback\nFdbk\nF",
                                                   "%", display_percent, 0, "%+6.1f"));

    // The stages come in pairs: 1 to 20 pairs are shown as 2 to 40 stages.
    auto stages =
        std::make_shared<param::TplInt> (1, 20, "Number of stages\nStages\nStg", "", 0, "%.0f");
    // Only the shown number is doubled; the stored value stays the pair count, 1 to 20.
    stages->use_disp_num().set_scale (2);
    desc_set_.add_glob (Param_NBR_STAGES, std::move (stages));

    desc_set_.add_glob (Param_FREQ_MIN, make_freq ("Minimum frequency\nMin freq\nMinF\nMF"));
    desc_set_.add_glob (Param_FREQ_MAX, make_freq ("Maximum frequency\nMax freq\nMaxF\nMF"));

    // Goes up to 40, the cell count at the largest stage setting (20 pairs,
    // Phaser2::max_nbr_cells).
    desc_set_.add_glob (
        Param_FDBK_SRC,
        std::make_shared<param::TplInt> (1, 40, "Feedback source\nFdbk source\nFdbk src\nFSrc\nFS",
                                         "", 0, "%.0f"));

    // Takes the indexes from Param_LFO_BASE on, the span the enum adds into Param_NBR_ELT.
    LfoParamBlock::add (desc_set_, Param_LFO_BASE, LfoParamBlock::SnhNames_SENTENCE);
}

} // namespace mfx::pi::phase2
