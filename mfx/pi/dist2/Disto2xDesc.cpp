/*
 * Builds the double distortion's descriptor: the identity, then the global parameters in Param
 * order, with add_stage_params defining each stage's five from its base index. Mappings fit each
 * use: logarithmic for frequencies and gains, S-shaped for the two mixes, linear for bias and
 * density, pseudo-logarithmic for the threshold, and an evolving enumeration for the shaper type.
 */
#include "mfx/pi/dist2/Disto2xDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::dist2
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;
using SDesc = param::TplMapped<param::MapS<0>>;

// Display-type codes for values shown in dB and in percent.
constexpr int display_db = 4;
constexpr int display_percent = 1;

// New types are appended: each one takes a free position between older ones, so stored
// knob values keep selecting the type they selected.
constexpr const char* type_list = "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
                                  "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\n"
                                  "Slew rate\nLopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\n"
                                  "RandWalk\nSq Root\nBelt\nBad mood\nBounce\nLight 1\nLight 2\n"
                                  "Light 3\nTanh\nTanh+lin\nBreak\nAsym 2";

} // namespace

Disto2xDesc::Disto2xDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "dist2";
    info_.name = "Double distortion\nDouble dist\nDist2x";
    info_.tag_list = {"distortion"};
    info_.chn_pref = 0;

    // Disto2x hands this value to every BandSplitter as its split frequency.
    auto xover = std::make_shared<LogDesc> (
        5, 20480, "Crossover frequency\nCrossover freq\nCrossover\nXover", "Hz", 0, 0, "%5.0f");
    xover->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_XOVER_FREQ, std::move (xover));

    // Designs each channel's Butterworth low-pass on the high band, ahead of the transient
    // shaping.
    auto lpf = std::make_shared<LogDesc> (
        20, 20480, "Input low-pass filter cutoff frequency\nInput LPF frequency\nLPF freq\nLPF",
        "Hz", 0, 0, "%5.0f");
    lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_LPF_FREQ, std::move (lpf));

    // Gain modifiers of the transient shaper, -24.1 to +24.1 dB.
    auto atk = std::make_shared<LogDesc> (
        0.0625, 16, "Attack gain modifier\nAttack gain mod\nAttack gain\nAtk gain\nAtk G", "dB",
        display_db, 0, "%+5.1f");
    // The 1/16 to 16 range puts Disto2x's log2 of it between -4 and 4; a value of 1 leaves the
    // attack factor at 1.
    desc_set_.add_glob (Param_ATK_GAIN, std::move (atk));

    auto sus = std::make_shared<LogDesc> (
        0.0625, 16, "Sustain gain modifier\nSustain gain mod\nSustain gain\nSus gain\nSus G", "dB",
        display_db, 0, "%+5.1f");
    desc_set_.add_glob (Param_SUS_GAIN, std::move (sus));

    // Both stages get the same definitions at their own base indices; the number only fills the
    // names.
    add_stage_params (1, Param_S1_HPF_FREQ);
    add_stage_params (2, Param_S2_HPF_FREQ);

    // Disto2x crossfades with these: the stage outputs with each other, and the processed high
    // band with the low band.
    auto s12_mix =
        std::make_shared<SDesc> (0, 1, "Stage 1-2 mix\nS12 mix", "%", display_percent, 0, "%5.1f");
    desc_set_.add_glob (Param_S12_MIX, std::move (s12_mix));

    auto lb_mix = std::make_shared<SDesc> (0, 1, "Low band mix\nLow mix\nL mix", "%",
                                           display_percent, 0, "%5.1f");
    desc_set_.add_glob (Param_LB_MIX, std::move (lb_mix));

    // Disto2x treats 1 as off; lower values pull a louder output down towards the input level,
    // fully at 0.
    auto density = std::make_shared<param::TplLin> (0, 1, "Density\nDens", "%", 0, "%5.1f");
    density->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (Param_DENSITY, std::move (density));

    // From minus infinity to 0 dB, most of the travel on the quiet end.
    auto thr = std::make_shared<param::TplMapped<param::MapPseudoLog>> (
        0, 1, "Threshold\nThresh\nThr", "dB", display_db, 0, "%+5.1f");
    // Disto2x uses it as a floor for the input RMS in its level ratio.
    desc_set_.add_glob (Param_THRESHOLD, std::move (thr));
}

void Disto2xDesc::add_stage_params (int stage, int base)
{
    // The stage number fills every "%d" of the names.
    auto hpf = std::make_shared<LogDesc> (
        3, 3000,
        "Stage %d input high-pass filter cutoff frequency\nStage %d input HPF frequency\n"
        "Stage %d HPF cutoff frequency\nStage %d HPF frequency\nStage %d HPF freq\n"
        "Stage %d HPF\nS%d HPF",
        "Hz", 0, stage, "%4.0f");
    hpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (base + StageParam_HPF_FREQ, std::move (hpf));

    // Stage::set_bias doubles it to weight the rectified input envelope that is added to the
    // signal.
    auto bias =
        std::make_shared<param::TplLin> (-1, 1, "Stage %d bias\nS%d bias", "%", stage, "%+6.1f");
    bias->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (base + StageParam_BIAS, std::move (bias));

    // The knob position indexes type_list from 0 and reaches Stage::shape as the type number:
    // Arcsinh is 0, Slew rate 12 and Asym 2 is 29, the last of 30.
    auto type = std::make_shared<param::TplEnumEvol> (
        2, type_list, "Stage %d distortion type\nStage %d disto type\nStage %d type\nS%d type", "",
        stage, "%s");
    desc_set_.add_glob (base + StageParam_TYPE, std::move (type));

    // Stage::set_gain drives the shaper with 8 times this value and scales the result back
    // afterwards.
    auto gain =
        std::make_shared<LogDesc> (0.1, 1000, "Stage %d distortion gain\nStage %d gain\nS%d gain",
                                   "dB", display_db, stage, "%+5.1f");
    desc_set_.add_glob (base + StageParam_GAIN, std::move (gain));

    auto lpf = std::make_shared<LogDesc> (
        20, 20480,
        "Stage %d output low-pass filter cutoff frequency\nStage %d output LPF frequency\n"
        "Stage %d LPF cutoff frequency\nStage %d LPF frequency\nStage %d LPF freq\n"
        "Stage %d LPF\nS%d LPF",
        "Hz", 0, stage, "%5.0f");
    lpf->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (base + StageParam_LPF_FREQ, std::move (lpf));
}

} // namespace mfx::pi::dist2
