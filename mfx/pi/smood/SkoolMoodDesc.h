#pragma once

#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::smood
{

/** Descriptor of "Skool-Mood": identity "smood" and 19 parameters (speed, width, depth,
    phase mix, feedback level, stereo difference, channel crossmix, stereo panning, then the
    LFO block from Param_LFO_BASE). Built on any thread, immutable afterwards. */
class SkoolMoodDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_WIDTH,
        Param_DEPTH,
        Param_PHASE_MIX,
        Param_FDBK_LEVEL,
        Param_STEREO_DIFF,
        Param_CROSSMIX,
        Param_PAN,
        Param_LFO_BASE, // first of the LfoParamBlock parameters

        Param_NBR_ELT = Param_LFO_BASE + LfoParamBlock::Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    SkoolMoodDesc();
};

} // namespace mfx::pi::smood
