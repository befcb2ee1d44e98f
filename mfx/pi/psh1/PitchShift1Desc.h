#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::psh1
{

/** Descriptor of the pitch shifter: identity "psh1" and 2 parameters (pitch in octaves,
    window duration). Built on any thread, immutable afterwards. */
class PitchShift1Desc : public PluginDescBase
{
public:
    enum Param
    {
        Param_PITCH = 0,
        Param_WIN_DUR,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    PitchShift1Desc();
};

} // namespace mfx::pi::psh1
