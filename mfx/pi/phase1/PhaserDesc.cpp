/*
 * Builds the descriptor of "Phaser HT": its identity, name, tag and two preferred channels, then
 * one global parameter description per Param entry. Each description sets a natural range, a
 * mapping, several display names separated by newlines, a unit and a print format. The order of
 * enum choices matters to the plug-in: Depth selects the networks in the order 4, 8, 16, 32;
 * Stereo uses indices 0, 1 and 2; Direction uses 0 for Down and 1 for Up.
 */
#include "mfx/pi/phase1/PhaserDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <ratio>

namespace mfx::pi::phase1
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;
using SatDesc = param::TplMapped<param::MapSat<std::ratio<995, 1000>, std::ratio<1, 2>>>;

constexpr int display_percent = 1;
constexpr int display_millionths = 3;
constexpr double turn_deg = 360;

// The plug-in rounds the natural value of these parameters to the index of a choice.
std::shared_ptr<param::TplEnum> make_enum (const char* choices, const char* names)
{
    return std::make_shared<param::TplEnum> (choices, names, "", 0, "%s");
}

/** A fraction of a turn shown in degrees. */
std::shared_ptr<param::TplLin> make_turn (double nat_min, const char* names, const char* unit,
                                          const char* format)
{
    // The range runs from nat_min to 1 turn and is displayed times 360: 0.25 turn shows as 90, and
    // the offset's range of -1 to 1 shows as -360 to +360.
    auto desc = std::make_shared<param::TplLin> (nat_min, 1, names, unit, 0, format);
    desc->use_disp_num().set_scale (turn_deg);
    return desc;
}

} // namespace

PhaserDesc::PhaserDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "phaser1";
    info_.name = "Phaser HT";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 2;

    // Speed uses a log map from 0.01 to 100 Hz and is tagged as a frequency.
    auto speed = std::make_shared<LogDesc> (0.01, 100, "S\nSpd\nSpeed", "Hz", 0, 0, "%7.3f");
    speed->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_SPEED, std::move (speed));

    desc_set_.add_glob (Param_DEPTH, make_enum ("4\n8\n16\n32", "D\nDpt\nDepth"));

    // Feedback level runs from 0 to 0.995.
    desc_set_.add_glob (Param_FDBK_LEVEL,
                        std::make_shared<SatDesc> (0, 0.995,
                                                   "F\nFdbk\nFdbk Lvl\nFdbk Level\nFeedback Level",
                                                   "%", display_percent, 0, "%5.1f"));

    // The colour and the offset are fractions of a turn shown in degrees, under the unit "%".
    desc_set_.add_glob (
        Param_FDBK_COLOR,
        make_turn (0, "C\nCol\nFdbk Col\nFdbk Color\nFeedback Color", "%", "%3.0f"));

    // Phase mix runs from 0 to 1: the plug-in scales dry by 1 - mix and wet by mix, so 0 is dry
    // only and 1 is wet only.
    desc_set_.add_glob (Param_PHASE_MIX,
                        std::make_shared<param::TplMapped<param::MapS<0>>> (
                            0, 1, "M\nMix\nPh Mix\nPhase Mix", "%", display_percent, 0, "%5.1f"));

    desc_set_.add_glob (Param_PHASE_OFFSET,
                        make_turn (-1, "PO\nPh.Ofs\nOffset\nPhase Offset", "%", "%+5.0f"));
    desc_set_.add_glob (Param_PHASE_SET, make_turn (0, "P\nPh.Set\nPhase Set", "°", "%3.0f"));
    desc_set_.add_glob (Param_HOLD, make_enum ("Off\nOn", "H\nHold"));

    // The band-pass centre runs from 40 to 10240 Hz on a log map.
    auto bpf_freq = std::make_shared<LogDesc> (
        40, 10240, "F\nFreq\nBPF F\nBPF Freq\nBand-Pass Filter Cutoff Frequency", "Hz", 0, 0,
        "%6.0f");
    bpf_freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_BPF_FREQ, std::move (bpf_freq));

    // The minimum of 0.1 is the filter's off position, since the channel needs 0.101 or more to
    // turn it on.
    desc_set_.add_glob (
        Param_BPF_Q,
        std::make_shared<LogDesc> (
            0.1, 10, "Q\nBPF Q\nBPF Selectivity\nBand-Pass Filter Selectivity", "", 0, 0, "%4.1f"));

    desc_set_.add_glob (Param_DIRECTION, make_enum ("Down\nUp", "Direction\nDir\nD"));
    desc_set_.add_glob (Param_MONO_MIX,
                        make_enum ("Left\nMixed", "Mono phase mix\nMono mix\nMono\nM"));
    // Index 0 averages stereo input; indices 1 and 2 process each input on its own channel.
    desc_set_.add_glob (Param_STEREO_MIX, make_enum ("Spat mix\nSpat sep\nBi-mono",
                                                     "Stereo phase mix\nStereo mix\nStereo\nS"));

    // Up to 1 ms, shown in microseconds. The upper end is the single-precision 0.001.
    auto ap_delay = std::make_shared<param::TplLin> (
        0, double (0.001f), "All-pass delay\nAllP delay\nAP delay\nAP dly\nD", "us", 0, "%4.0f");
    ap_delay->use_disp_num().set_display_type (display_millionths);
    desc_set_.add_glob (Param_AP_DELAY, std::move (ap_delay));

    // Sets the coefficient of every all-pass cell, from -0.5 to 0.5; the constructor of the
    // plug-in sets -0.5.
    desc_set_.add_glob (Param_AP_COEF,
                        std::make_shared<param::TplLin> (
                            -0.5, 0.5, "All-pass coefficient\nAll-pass coef\nAllP coef\nAP coef\nC",
                            "", 0, "%+5.2f"));
}

} // namespace mfx::pi::phase1
