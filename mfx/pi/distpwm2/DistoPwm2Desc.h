#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::distpwm2
{

/** Descriptor of the pulse-voice distortion: identity "distpwm2" and 18 parameters: pre-filter,
    detection method and threshold, density, sustain and gate levels, then four pulse voices
    (standard, double, sub 1, sub 2) of three parameters each, laid out as VoiceParam. Built
    on any thread, immutable afterwards. */
class DistoPwm2Desc : public PluginDescBase
{
public:
    enum Param
    {
        Param_PREFILTER = 0,
        Param_DETECT_METHOD,
        Param_DETECT_THR,
        Param_DENSITY,
        Param_SUST_LVL,
        Param_GATE_LVL,
        Param_STD_TYPE,
        Param_STD_LVL,
        Param_STD_FREQ,
        Param_DBL_TYPE,
        Param_DBL_LVL,
        Param_DBL_FREQ,
        Param_SUB1_TYPE,
        Param_SUB1_LVL,
        Param_SUB1_FREQ,
        Param_SUB2_TYPE,
        Param_SUB2_LVL,
        Param_SUB2_FREQ,

        Param_NBR_ELT
    };

    /** The parameters of one pulse voice, from Param_STD_TYPE, Param_DBL_TYPE,
        Param_SUB1_TYPE or Param_SUB2_TYPE. */
    enum VoiceParam
    {
        VoiceParam_TYPE = 0,
        VoiceParam_LVL,
        VoiceParam_FREQ,

        VoiceParam_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistoPwm2Desc();

private:
    /** Defines the three parameters of one voice from index base, named from its long,
        medium and short names. */
    void add_voice_params (int base, const char* name_l, const char* name_m, const char* name_s);
};

} // namespace mfx::pi::distpwm2
