#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::phase2
{

/** Descriptor of the phaser "Phaser AP": identity "phaser2" and 18 parameters (speed, phase
    mix, feedback level, number of stages, frequency range, feedback source, then the LFO
    block from Param_LFO_BASE). Built on any thread, immutable afterwards. */
class Phaser2Desc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_PHASE_MIX,
        Param_FDBK_LEVEL,
        Param_NBR_STAGES,
        Param_FREQ_MIN,
        Param_FREQ_MAX,
        Param_FDBK_SRC,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    Phaser2Desc();
};

} // namespace mfx::pi::phase2
