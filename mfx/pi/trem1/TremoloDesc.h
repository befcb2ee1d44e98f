#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::trem1
{

/** Descriptor of the tremolo: identity "tremolo1" and five parameters (speed, amount,
    waveform, gain saturation, bias). Built on any thread, immutable afterwards. */
class TremoloDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_AMOUNT,
        Param_WAVEFORM,
        Param_GAIN_SAT,
        Param_BIAS,

        Param_NBR_ELT
    };

    /** Choices of the waveform parameter. */
    enum Waveform
    {
        Waveform_SINE = 0,
        Waveform_SQUARE,
        Waveform_TRIANGLE,
        Waveform_SAW_UP,
        Waveform_SAW_DOWN,

        Waveform_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    TremoloDesc();
};

} // namespace mfx::pi::trem1
