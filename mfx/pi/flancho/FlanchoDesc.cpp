/*
 * Describes the flanger/chorus for the host. The constructor fills the plugin info and registers
 * one global parameter description per Param index. Each description has a range,
 * newline-separated names from shortest to longest, a unit and a printf format. Two local helpers
 * build the repeated shapes, enumerations and linear percent controls. The rest are built inline
 * with logarithmic, piecewise, saturating or S-shaped mappings.
 */
#include "mfx/pi/flancho/FlanchoDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx::pi::flancho
{

namespace
{

using SatDesc = param::TplMapped<param::MapSatBipolar<std::ratio<995, 1000>, std::ratio<1, 2>>>;

// Display types handed to the descriptors: percent for controls whose unit is %, thousandths for
// the delay, whose range is in seconds but whose unit is ms.
constexpr int display_percent = 1;
constexpr int display_thousandths = 2;

std::shared_ptr<param::TplEnum> make_enum (const char* choices, const char* names)
{
    return std::make_shared<param::TplEnum> (choices, names, "", 0, "%s");
}

std::shared_ptr<param::TplLin> make_percent (double nat_min, const char* names, const char* format)
{
    // Range nat_min to 1, shown as a percentage: nat_min 0 gives the 0..1 depth and nat_min -1
    // gives the bipolar waveform shape.
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, "%", 0, format);
    desc->use_disp_num().set_display_type (display_percent);
    return desc;
}

} // namespace

FlanchoDesc::FlanchoDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "flancho";
    info_.name = "FlanCho";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 2;

    // 0.01 to 10 Hz over three quarters of the travel, up to 1 kHz (audio-rate) over the rest.
    auto speed = std::make_shared<param::TplMapped<param::MapPiecewiseLinLog>> (
        0.01, 1000, "Speed", "Hz", 0, 0, "%7.3f");
    auto& map = speed->use_mapper();
    map.set_first_node (0.01);
    // The true flag makes a segment logarithmic. Normalised 0.375, halfway to the 0.75 node,
    // therefore gives about 0.32 Hz, the geometric mean of 0.01 and 10.
    map.add_node (0.75, 10, true);
    map.add_node (1, 1000, true);
    speed->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_SPEED, std::move (speed));

    desc_set_.add_glob (Param_DEPTH, make_percent (0, "D\nDpt\nDepth", "%5.2f"));

    // Logarithmic from 0.2 to 40 ms (stored in seconds), so normalised 0.5 gives about 2.83 ms.
    auto delay = std::make_shared<param::TplMapped<param::MapLog>> (
        0.0002, 0.04, "D\nDly\nDelay", "ms", display_thousandths, 0, "%5.2f");
    delay->set_categ (piapi::ParamDescInterface::Categ_TIME_S);
    desc_set_.add_glob (Param_DELAY, std::move (delay));

    // Feedback is bounded to ±0.995, below unity in either polarity.
    desc_set_.add_glob (Param_FDBK, std::make_shared<SatDesc> (-0.995, 0.995, "F\nFdbk\nFeedback",
                                                               "%", display_percent, 0, "%+6.1f"));

    desc_set_.add_glob (Param_WF_TYPE,
                        make_enum ("Sine\nTriangle\nParabola\nInv.para\nRamp up\nRamp down\nRandom",
                                   "T\nWf.T\nWaveform\nWaveform type"));
    desc_set_.add_glob (Param_WF_SHAPE,
                        make_percent (-1, "S\nWf.S\nShape\nWaveform shape", "%+6.1f"));

    desc_set_.add_glob (Param_NBR_VOICES, std::make_shared<param::TplInt> (
                                              1, 4, "#\nVc#\nNumber of voices", "", 0, "%1.0f"));

    auto phase = std::make_shared<param::TplLin> (0, 1, "P\nPh.Set\nPhase set", "°", 0, "%3.0f");
    // Stored as 0..1 of a turn and shown times 360, so 0.25 reads as 90°.
    phase->use_disp_num().set_scale (360);
    desc_set_.add_glob (Param_PHASE_SET, std::move (phase));

    desc_set_.add_glob (Param_MIX, std::make_shared<param::TplMapped<param::MapS<0>>> (
                                       0, 1, "M\nMix", "%", display_percent, 0, "%5.1f"));
    desc_set_.add_glob (Param_MIX_MODE, make_enum ("Add\nSub", "M\nMix\nMix Mode"));

    // The choices are the multiplication sign U+00D7 (UTF-8) followed by the factor.
    desc_set_.add_glob (
        Param_OVRSPL,
        make_enum ("×1\n×4", "O\nOvr\nOvrspl\nOversamp\nOversampling\nOversampling rate"));
}

} // namespace mfx::pi::flancho
