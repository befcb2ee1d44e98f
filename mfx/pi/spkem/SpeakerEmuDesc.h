#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::spkem
{

/** Descriptor of the speaker emulator: identity "spkemu1" and 7 parameters (type, mid level
    and frequency, treble level and frequency, comb level, channels). Built on any thread,
    immutable afterwards. */
class SpeakerEmuDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_TYPE = 0,
        Param_MID_LVL,
        Param_MID_FREQ,
        Param_TREBLE_LVL,
        Param_TREBLE_FREQ,
        Param_COMB_LVL,
        Param_CHANNELS,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    SpeakerEmuDesc();
};

} // namespace mfx::pi::spkem
