/*
 * Builds the descriptor that DistoPwm2 reads: pre-filter, detection method and threshold, then
 * density, sustain and gate, then four voice blocks of pulse type, level and frequency added
 * through add_voice_params. Each name string lists its variants from longest to shortest,
 * separated by newlines.
 */
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"

#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapSq.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>
#include <string>

namespace mfx::pi::distpwm2
{

namespace
{

using CurveDesc = param::TplMapped<param::MapPiecewiseLinLog>;

constexpr int display_db = 4;
constexpr int display_percent = 1;

} // namespace

DistoPwm2Desc::DistoPwm2Desc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "distpwm2";
    info_.name = "Pulse Width Modulation distortion 2\nPWM distortion 2\nPWM disto 2\nPWM dis2";
    info_.tag_list = {"distortion", "synth", "subharmonic"};
    info_.chn_pref = 0;

    // Index 0, 1, 2: DistoPwm2::update_prefilter makes 0 flat, 1 a 5 to 500 Hz band-pass and 2 a 5
    // to 50 Hz band-pass.
    auto prefilter = std::make_shared<param::TplEnum> ("Weak\nMild\nStrong",
                                                       "Pre-filter\nFilter\nFlt", "", 0, "%s");
    desc_set_.add_glob (Param_PREFILTER, std::move (prefilter));

    // Index 1, Peak, is the value that sets peak_flag_ in DistoPwm2::update_param.
    auto method = std::make_shared<param::TplEnum> (
        "0-X\nPeak", "Detection method\nDetection\nDetect\nDet", "", 0, "%s");
    desc_set_.add_glob (Param_DETECT_METHOD, std::move (method));

    // -120 to -80 dB, 10 dB per quarter.
    auto thr = std::make_shared<CurveDesc> (0.000001, 0.0001,
                                            "Detection threshold\nThreshold\nThresh\nThr", "dB",
                                            display_db, 0, "%+4.0f");
    thr->use_mapper().set_log_curve (4, 2);
    desc_set_.add_glob (Param_DETECT_THR, std::move (thr));

    // A value below 1 turns on DistoPwm2's level stage, as any gate level above 0 also does.
    auto density = std::make_shared<param::TplLin> (0, 1, "Density\nDens", "%", 0, "%5.1f");
    density->use_disp_num().set_display_type (display_percent);
    desc_set_.add_glob (Param_DENSITY, std::move (density));

    // 0, then 1/64 doubling up to 1 on each further seventh of the travel.
    auto sust = std::make_shared<CurveDesc> (0, 1, "Sustain level\nSustain lvl\nSustain\nSust\nSus",
                                             "dB", display_db, 0, "%+5.1f");
    sust->use_mapper().set_log_curve (7, 2);
    desc_set_.add_glob (Param_SUST_LVL, std::move (sust));

    // -80 to -20 dB, 7.5 dB per eighth.
    auto gate = std::make_shared<CurveDesc> (0.0001, 0.1, "Gate level\nGate lvl\nGate\nGat", "dB",
                                             display_db, 0, "%+6.1f");
    gate->use_mapper().set_log_curve (8, 2);
    desc_set_.add_glob (Param_GATE_LVL, std::move (gate));

    // The order matches DistoPwm2::voice_divider: Standard 2, Double 1, Sub 1 4, Sub 2 8.
    add_voice_params (Param_STD_TYPE, "Standard", "Std", "St");
    add_voice_params (Param_DBL_TYPE, "Double", "Dbl", "Db");
    add_voice_params (Param_SUB1_TYPE, "Sub 1", "Sub1", "S1");
    add_voice_params (Param_SUB2_TYPE, "Sub 2", "Sub2", "S2");
}

// Adds one voice's three parameters at base + VoiceParam_TYPE, VoiceParam_LVL and VoiceParam_FREQ,
// with names built from a long, a medium and a short label.
void DistoPwm2Desc::add_voice_params (int base, const char* name_l, const char* name_m,
                                      const char* name_s)
{
    const std::string l = name_l;
    const std::string m = name_m;
    const std::string s = name_s;

    // With Standard, Std and St this gives Standard pulse type, Std pulse T, Std pulse and StPT.
    const std::string type_names =
        l + " pulse type\n" + m + " pulse T\n" + m + " pulse\n" + s + "PT";
    // DistoPwm2::update_param rounds the index and passes it to set_type on both channels'
    // oscillators.
    auto type = std::make_shared<param::TplEnum> ("Rect\nRamp\nCycle\nSine\nSaw",
                                                  type_names.c_str(), "", 0, "%s");
    desc_set_.add_glob (base + VoiceParam_TYPE, std::move (type));

    const std::string lvl_names = l + " level\n" + m + " level\n" + m + " lvl\n" + s + "L";
    // Range 0 to 1, shown in dB. The DistoPwm2 constructor sets voice 0 to 1 and the other voices
    // to 0.
    auto lvl = std::make_shared<param::TplMapped<param::MapSq<0>>> (0, 1, lvl_names.c_str(), "dB",
                                                                    display_db, 0, "%+5.1f");
    desc_set_.add_glob (base + VoiceParam_LVL, std::move (lvl));

    // 20 Hz to 20.48 kHz, one octave every tenth of the travel.
    const std::string freq_names =
        l + " pulse frequency\n" + m + " pulse freq\n" + m + " P freq\n" + m + " PF\n" + s + "PF";
    // DistoPwm2::update_param turns this frequency into half a period in samples for set_period.
    auto freq = std::make_shared<CurveDesc> (20, 20480, freq_names.c_str(), "Hz", 0, 0, "%7.1f");
    freq->use_mapper().set_log_curve (10, 2);
    desc_set_.add_glob (base + VoiceParam_FREQ, std::move (freq));
}

} // namespace mfx::pi::distpwm2
