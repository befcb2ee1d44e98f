#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::flancho
{

/** Descriptor of the flanger/chorus "FlanCho": identity "flancho" and 11 parameters (speed,
    depth, delay, feedback, waveform type and shape, number of voices, phase set, mix, mix
    mode, oversampling). Built on any thread, immutable afterwards. */
class FlanchoDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_DEPTH,
        Param_DELAY,
        Param_FDBK,
        Param_WF_TYPE,
        Param_WF_SHAPE,
        Param_NBR_VOICES,
        Param_PHASE_SET,
        Param_MIX,
        Param_MIX_MODE,
        Param_OVRSPL,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    FlanchoDesc();
};

} // namespace mfx::pi::flancho
