#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::cpx
{

/** Descriptor of the compressor-expander "CompEx": identity "compex" and 7 parameters
    (ratios above and below the threshold, threshold, attack, release, makeup gain, knee
    shape; levels in octaves). Built on any thread, immutable afterwards. */
class CompexDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_RATIO_HI = 0,
        Param_RATIO_LO,
        Param_THRESHOLD,
        Param_ATTACK,
        Param_RELEASE,
        Param_GAIN,
        Param_KNEE_SHAPE,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    CompexDesc();
};

} // namespace mfx::pi::cpx
