#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::distpwm
{

/** Descriptor of the pulse-width-modulation distortion: identity "distpwm" and one
    parameter, the pulse width in seconds. Built on any thread, immutable afterwards. */
class DistoPwmDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_PULSE_WIDTH = 0,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistoPwmDesc();
};

} // namespace mfx::pi::distpwm
