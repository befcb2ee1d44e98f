/*
 * Builds the comb bank's descriptor: six global parameters (tune, duration, volume, filter
 * frequency, resonance and damping) followed by five parameters for each of the eight voices.
 * Voice parameters are added voice by voice, so their indices match get_voice_base plus the
 * VoiceParam offset. Log-scaled faders come from make_curve, which splits a range into n straight
 * segments. Each voice passes its number as the descriptor index, and that number fills the "%d"
 * in its names.
 */
#include "mfx/pi/hcomb/HyperCombDesc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::hcomb
{

namespace
{

using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

// Display types handed to the descriptors: percent, dB and note name.
constexpr int display_percent = 1;
constexpr int display_db = 4;
constexpr int display_note = 8;

/** A log fader over [nat_min, nat_max] drawn as n straight segments. */
std::shared_ptr<CurveDesc> make_curve (double nat_min, double nat_max, int n, const char* names,
                                       const char* unit, int display_type, int index,
                                       const char* format)
{
    auto desc =
        std::make_shared<CurveDesc> (nat_min, nat_max, names, unit, display_type, index, format);
    // Only the segment count n varies between callers; the second argument of set_log_curve is the
    // same for all of them.
    desc->use_mapper().set_log_curve (n, 2);
    return desc;
}

} // namespace

HyperCombDesc::HyperCombDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "hypercomb";
    info_.name = "Hypercomb\nHComb";
    info_.tag_list = {"eq:filter"};
    info_.chn_pref = 0;

    // Linear, from -12 to +12 semitones, applied to every voice's pitch.
    desc_set_.add_glob (
        Param_TUNE, std::make_shared<param::TplLin> (-12, 12, "Tune", "semitones", 0, "%+6.2f"));

    // 0.01 to 100 s, half a decade per segment.
    auto dur = make_curve (0.01, 100, 8, "Duration\nDur", "s", 0, 0, "%7.2f");
    dur->set_categ (piapi::ParamDescInterface::Categ_TIME_S);
    desc_set_.add_glob (Param_DURATION, std::move (dur));

    // The linear range 0.01 to 1 appears as -40 to 0 dB, in four segments of 10 dB each.
    desc_set_.add_glob (Param_VOLUME,
                        make_curve (0.01, 1, 4, "Volume\nVol", "dB", display_db, 0, "%+5.1f"));

    // One octave per segment.
    auto flt_freq =
        make_curve (20, 20480, 10, "Filter frequency\nFilter freq\nFlt freq\nFFreq\nFreq\nFF", "Hz",
                    0, 0, "%5.0f");
    flt_freq->set_categ (piapi::ParamDescInterface::Categ_FREQ_HZ);
    desc_set_.add_glob (Param_FLT_FREQ, std::move (flt_freq));

    desc_set_.add_glob (Param_FLT_RESO,
                        std::make_shared<param::Simple> (
                            "Filter resonance\nFilter reso\nflt reso\nFReso\nReso\nFR"));
    desc_set_.add_glob (Param_FLT_DAMP, std::make_shared<param::Simple> (
                                            "Filter damping\nDamping\nFDamp\nDamp\nFD"));

    // Voices are added in order, so voice 0 occupies indices 6 to 10 and voice 7 occupies 41 to
    // 45, which fills Param_NBR_ELT = 46.
    for (int voice = 0; voice < nbr_voices; ++voice)
        add_voice_params (voice);
}

void HyperCombDesc::add_voice_params (int voice)
{
    // The voice number fills every "%d" of the names.
    const int base = get_voice_base (voice);

    // Entry order Off, Pos, Neg gives the values 0, 1 and 2 that HyperComb rounds and tests.
    desc_set_.add_glob (
        base + VoiceParam_POLARITY,
        std::make_shared<param::TplEnum> (
            "Off\nPos\nNeg", "Voice %d polarity\nV%d polarity\nV%d pol\nV%dP", "", voice, "%s"));

    // A MIDI note number, shown as a note name.
    auto note = std::make_shared<param::TplInt> (12, 92, "Voice %d note\nV%d note\nV%dN", "", voice,
                                                 "%.0f");
    // The range 12 to 92 is in integer MIDI note numbers.
    note->use_disp_num().set_display_type (display_note);
    desc_set_.add_glob (base + VoiceParam_NOTE, std::move (note));

    // -1 to +1 semitone, shown in cents.
    auto ftune = std::make_shared<param::TplLin> (
        -1, 1, "Voice %d finetune\nV%d finetune\nV%d ftune\nV%dFT", "cents", voice, "%.0f");
    ftune->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (base + VoiceParam_FINETUNE, std::move (ftune));

    // Both voice curves run from 0.1 to 10, two decades in four segments, so each segment covers
    // half a decade. For the gain this is -20 to +20 dB.
    desc_set_.add_glob (base + VoiceParam_DUR_MULT,
                        make_curve (0.1, 10, 4,
                                    "Voice %d duration multiplier\nVoice %d dur mult\nVoice %d "
                                    "dur\nV%d dur\nV%dD",
                                    "", 0, voice, "%6.3f"));
    desc_set_.add_glob (base + VoiceParam_GAIN,
                        make_curve (0.1, 10, 4, "Voice %d gain\nV%d gain\nV%dG", "dB", display_db,
                                    voice, "%+5.1f"));
}

} // namespace mfx::pi::hcomb
