#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::dist1
{

/** Descriptor of the simple distortion: identity "dist1" and three parameters (distortion
    gain, input high-pass cutoff, bias). Built on any thread, immutable afterwards. */
class DistoSimpleDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_GAIN = 0,
        Param_HPF_FREQ,
        Param_BIAS,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    DistoSimpleDesc();
};

} // namespace mfx::pi::dist1
