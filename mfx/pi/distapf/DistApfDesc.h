#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::distapf
{

/** Descriptor of the all-pass-filter distortion: identity "distapf" and three parameters
    (gain, slew-rate limit, oversampling rate). Built on any thread, immutable afterwards. */
class DistApfDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_GAIN = 0,
        Param_SRL,
        Param_OVRSPL,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistApfDesc();
};

} // namespace mfx::pi::distapf
