#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dist3
{

/** Descriptor of the amp-style distortion "Distortion 3": identity "dist3" and 14 parameters
    (input filter, gain, slew-rate limits, class, bias shaping, distortion curve, power-supply
    model, output low-pass). Built on any thread, immutable afterwards. */
class Dist3Desc : public PluginDescBase
{
public:
    enum Param
    {
        Param_HPF_FREQ = 0,
        Param_GAIN,
        Param_SRL_IN,
        Param_CLASS,
        Param_BIAS_S,
        Param_BIAS_D,
        Param_BIAS_LPF_FREQ,
        Param_BIAS_SRC,
        Param_TYPE,
        Param_SRL_OUT,
        Param_PSU_OVRL,
        Param_PSU_LOAD,
        Param_PSU_FREQ,
        Param_LPF_FREQ,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Dist3Desc();
};

} // namespace mfx::pi::dist3
