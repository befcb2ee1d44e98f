#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::fv
{

/** Descriptor of the reverb: identity "freeverb" and 8 parameters (reflectivity, damping,
    wet and dry levels, width, mode, low and high cut). Built on any thread, immutable
    afterwards. */
class FreeverbDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_REFLECT = 0,
        Param_DAMP,
        Param_LVL_WET,
        Param_LVL_DRY,
        Param_WIDTH,
        Param_MODE,
        Param_LOCUT,
        Param_HICUT,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    FreeverbDesc();
};

} // namespace mfx::pi::fv
