#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::phase1
{

/** Descriptor of the phaser "Phaser HT": identity "phaser1" and 15 parameters (speed,
    depth, feedback level and colour, phase mix, offset and set, hold, band-pass frequency
    and selectivity, direction, mono and stereo phase mixes, all-pass delay and
    coefficient). Built on any thread, immutable afterwards. */
class PhaserDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_DEPTH,
        Param_FDBK_LEVEL,
        Param_FDBK_COLOR,
        Param_PHASE_MIX,
        Param_PHASE_OFFSET,
        Param_PHASE_SET,
        Param_HOLD,
        Param_BPF_FREQ,
        Param_BPF_Q,
        Param_DIRECTION,
        Param_MONO_MIX,
        Param_STEREO_MIX,
        Param_AP_DELAY,
        Param_AP_COEF,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    PhaserDesc();
};

} // namespace mfx::pi::phase1
