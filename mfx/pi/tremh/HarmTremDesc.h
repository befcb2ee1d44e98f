#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::tremh
{

/** Descriptor of the harmonic tremolo: identity "harmotremo" and 20 parameters: speed,
    amount, bass, treble, cutoff, gain saturation, bias, tone, stereo, then the LFO block
    from Param_LFO_BASE. Built on any thread, immutable afterwards. */
class HarmTremDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_AMOUNT,
        Param_BASS,
        Param_TREBLE,
        Param_CUTOFF_FREQ,
        Param_GAIN_SAT,
        Param_BIAS,
        Param_TONE,
        Param_STEREO,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    HarmTremDesc();
};

} // namespace mfx::pi::tremh
