/*
 * Builds the harmonic tremolo's descriptor: identity, names, tag and a channel preference of 2,
 * then each plugin parameter under its enum index, mostly from the basic tremolo's parameter
 * makers, and finally the shared LFO parameter block from Param_LFO_BASE onwards.
 */
#include "mfx/pi/tremh/HarmTremDesc.h"

#include "mfx/pi/trem1/TremoloParamDesc.h"
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::tremh
{

namespace
{

using TremoloParamDesc = trem1::TremoloParamDesc;

} // namespace

// The base is sized to Param_NBR_ELT, which counts the nine parameters registered here plus those
// of the LFO block.
HarmTremDesc::HarmTremDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "harmotremo";
    // Each name holds newline-separated variants from longest to shortest; the parameter names
    // below follow the same pattern.
    info_.name = "Harmonic Tremolo\nHarmo Tremolo\nHarm Trem\nHTrem";
    info_.tag_list = {"modulation"};
    info_.chn_pref = 2;

    desc_set_.add_glob (Param_SPEED, TremoloParamDesc::make_speed());
    desc_set_.add_glob (Param_AMOUNT, TremoloParamDesc::make_amount());
    // Bass, Treble, Bias and Tone pass -1 as the first argument of make_lin_percent and print with
    // a sign; Gain saturation and Stereo pass 0 and print unsigned.
    desc_set_.add_glob (Param_BASS, TremoloParamDesc::make_lin_percent (-1, "Bass", "%+6.1f"));
    desc_set_.add_glob (Param_TREBLE,
                        TremoloParamDesc::make_lin_percent (-1, "Treb\nTreble", "%+6.1f"));

    // Cutoff spans 750 to 3000 Hz on a logarithmic map, two octaves; its category marks it as a
    // frequency in Hz.
    auto cutoff = std::make_shared<param::TplMapped<param::MapLog>> (
        750, 3000, "Cut\nCutoff\nCutoff freq\nCutoff frequency", "Hz", 0, 0, "%4.0f");
    cutoff->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_CUTOFF_FREQ, std::move (cutoff));

    desc_set_.add_glob (Param_GAIN_SAT, TremoloParamDesc::make_lin_percent (
                                            0, "Gain Staturation\nGain Sat\nGSat", "%5.1f"));
    desc_set_.add_glob (Param_BIAS, TremoloParamDesc::make_lin_percent (-1, "Bias", "%+6.1f"));
    desc_set_.add_glob (Param_TONE, TremoloParamDesc::make_lin_percent (-1, "To\nTone", "%+6.1f"));
    desc_set_.add_glob (Param_STEREO,
                        TremoloParamDesc::make_lin_percent (0, "St\nStereo", "%5.1f"));

    LfoParamBlock::add (desc_set_, Param_LFO_BASE, LfoParamBlock::SnhNames_TITLE);
}

} // namespace mfx::pi::tremh
