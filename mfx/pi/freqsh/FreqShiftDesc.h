#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::freqsh
{

/** Descriptor of the frequency shifter: identity "freqshift1" and 1 parameter, the shift
    in Hz. Built on any thread, immutable afterwards. */
class FreqShiftDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_FREQ = 0,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    FreqShiftDesc();
};

} // namespace mfx::pi::freqsh
