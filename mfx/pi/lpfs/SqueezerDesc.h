#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::lpfs
{

/** Descriptor of the filter squeezer: identity "lpfs" and 5 parameters (cutoff, resonance,
    colour, drive, foldback). Built on any thread, immutable afterwards. */
class SqueezerDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_FREQ = 0,
        Param_RESO,
        Param_COLOR,
        Param_DRIVE,
        Param_FOLDBACK,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    SqueezerDesc();
};

} // namespace mfx::pi::lpfs
