#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dtone1
{

/** Descriptor of the distortion tone stage: identity "dtone1" and 3 parameters (tone, mid
    boost, mid frequency). Built on any thread, immutable afterwards. */
class DistToneDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_TONE = 0,
        Param_MID,
        Param_MID_FREQ,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistToneDesc();
};

} // namespace mfx::pi::dtone1
