/*
 * Describes the 14 parameters of Distortion 3 to the host: labels from longest to shortest, units,
 * display formats and the maps from knob position to natural value. Each descriptor is built,
 * given its mapping or category, then moved into the global set at its index, which is the index
 * Dist3 reads. Enumerations hold their choices as newline-separated lists, and their index order
 * is what Dist3::update_param tests for.
 */
#include "mfx/pi/dist3/Dist3Desc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dist3
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;
using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

constexpr int display_db = 4;
constexpr int display_percent = 1;

// New types are appended: each one takes a free position between older ones, so stored
// knob values keep selecting the type they selected.
constexpr const char* type_list = "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
                                  "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\n"
                                  "Lopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\n"
                                  "Sq Root\nBelt\nBad mood\nBounce\nLight 1\nLight 2\nLight 3\n"
                                  "Tanh\nTanh+lin\nBreak\nAsym 2";

} // namespace

// The base is sized for Param_NBR_ELT parameters, so every index below must be filled.
Dist3Desc::Dist3Desc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "dist3";
    info_.name = "Distortion 3\nDistort 3\nDisto 3\nDist 3\nD3";
    info_.tag_list = {"distortion", "amp-simulator"};
    info_.chn_pref = 0;

    // On a logarithmic map the middle of the travel gives the geometric mean, about 95 Hz; Dist3's
    // default is 30 Hz.
    auto hpf = std::make_shared<LogDesc> (3, 3000,
                                          "Input high-pass filter cutoff frequency\nInput HPF "
                                          "frequency\nHPF cutoff frequency\nHPF frequency\nHPF "
                                          "freq\nHPF",
                                          "Hz", 0, 0, "%4.0f");
    hpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_HPF_FREQ, std::move (hpf));

    // -36.1 to 0 dB over the first fifth, 0 to +60.2 dB over the rest.
    auto gain = std::make_shared<CurveDesc> (0.015625, 1024, "Distortion gain\nDist gain\nGain",
                                             "dB", display_db, 0, "%+5.1f");
    auto& gain_map = gain->use_mapper();
    // Between nodes the value moves evenly in dB: knob 0.6, halfway along the second segment,
    // gives 32, i.e. +30.1 dB.
    gain_map.set_first_node (0.015625);
    gain_map.add_node (0.2, 1, true);
    gain_map.add_node (1, 1024, true);
    desc_set_.add_glob (Param_GAIN, std::move (gain));

    // 250 Hz to 64 kHz, one octave every eighth of the travel.
    auto srl_in = std::make_shared<CurveDesc> (
        250, 64000,
        "Slew rate limiting, input\nSlew rate limit in\nSlew rate lim in\nSlew rate in\nSRLI", "Hz",
        0, 0, "%5.0f");
    // With an octave per eighth of the travel, the middle gives 250 x 2^4 = 4000 Hz; Dist3's
    // default, 64000 Hz, is the top.
    srl_in->use_mapper().set_log_curve (8, 2);
    desc_set_.add_glob (Param_SRL_IN, std::move (srl_in));

    // Index 0 is A, 1 is B.
    auto cla = std::make_shared<param::TplEnum> ("A\nB", "Class\nCla", "", 0, "%s");
    desc_set_.add_glob (Param_CLASS, std::move (cla));

    // Only names: no unit, map or display format is given.
    desc_set_.add_glob (Param_BIAS_S,
                        std::make_shared<param::Simple> ("Bias, static\nBias stat\nBSta"));
    desc_set_.add_glob (Param_BIAS_D,
                        std::make_shared<param::Simple> ("Bias, dynamic\nBias dyn\nBDyn"));

    // Ten octaves; the middle of the travel gives 32 Hz, and Dist3's default, 512 Hz, lies nine
    // tenths along.
    auto bias_lpf = std::make_shared<LogDesc> (1, 1024,
                                               "Bias low-pass filter cutoff frequency\nBias LPF "
                                               "cutoff frequency\nBias LPF frequency\nBias LPF "
                                               "freq\nBias LPF\nBLpf",
                                               "Hz", 0, 0, "%6.1f");
    bias_lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_BIAS_LPF_FREQ, std::move (bias_lpf));

    // Index 1, "Feedback", turns on bias feedback in Dist3::update_param.
    auto bias_src = std::make_shared<param::TplEnum> ("Direct\nFeedback",
                                                      "Bias source\nBias src\nBSrc", "", 0, "%s");
    desc_set_.add_glob (Param_BIAS_SRC, std::move (bias_src));

    auto type = std::make_shared<param::TplEnumEvol> (
        2, type_list, "Distortion type\nDist type\nType", "", 0, "%s");
    // Dist3 rounds this knob to an index and passes it unchanged to Dist3Proc::set_type.
    desc_set_.add_glob (Param_TYPE, std::move (type));

    // 250 Hz to 16 kHz, one octave every sixth of the travel.
    auto srl_out = std::make_shared<CurveDesc> (250, 16000,
                                                "Slew rate limiting, output\nSlew rate limit, "
                                                "out\nSlew rate lim, out\nSlew rate out\nSRLO",
                                                "Hz", 0, 0, "%5.0f");
    // With an octave per sixth of the travel, the middle gives 250 x 2^3 = 2000 Hz; Dist3's
    // default, 16000 Hz, is the top.
    srl_out->use_mapper().set_log_curve (6, 2);
    desc_set_.add_glob (Param_SRL_OUT, std::move (srl_out));

    // Dist3 treats values from 0.5 upward as "On".
    auto psu_ovrl = std::make_shared<param::TplEnum> (
        "Off\nOn", "PSU overload\nPSU ovrld\nPSU ovr\nPsuO", "", 0, "%s");
    desc_set_.add_glob (Param_PSU_OVRL, std::move (psu_ovrl));

    // 10 to 1000 %, a decade every half of the travel.
    auto psu_load = std::make_shared<CurveDesc> (0.1, 10, "PSU load amount\nPSU load\nPsuL", "%",
                                                 display_percent, 0, "%4.0f");
    psu_load->use_mapper().set_log_curve (4, 2);
    // Dist3's default of 1 is 100 %.
    desc_set_.add_glob (Param_PSU_LOAD, std::move (psu_load));

    // Two octaves; the middle of the travel gives the geometric mean, 55 Hz, which is also Dist3's
    // default.
    auto psu_freq =
        std::make_shared<LogDesc> (27.5, 110, "PSU frequency\nPSU freq\nPsuF", "Hz", 0, 0, "%5.1f");
    psu_freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_PSU_FREQ, std::move (psu_freq));

    // Ten octaves; the middle gives 640 Hz, and Dist3's default, 20480 Hz, is the top, so the
    // filter starts fully open.
    auto lpf = std::make_shared<LogDesc> (
        20, 20480,
        "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF freq\nLPF",
        "Hz", 0, 0, "%5.0f");
    lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_LPF_FREQ, std::move (lpf));
}

} // namespace mfx::pi::dist3
