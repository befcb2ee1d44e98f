#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dclip
{

/** Descriptor of the diode clipper: identity "dclip" and four parameters (distortion gain,
    low-pass cutoff, clipping shape, preclip level). Built on any thread, immutable
    afterwards. */
class DiodeClipperDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_GAIN = 0,
        Param_CUTOFF_FREQ,
        Param_SHAPE,
        Param_PRECLIP,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DiodeClipperDesc();
};

} // namespace mfx::pi::dclip
