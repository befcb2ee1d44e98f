#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::moog1
{

/** Descriptor of the ladder filter: identity "moog1", two input pins (audio, then the side
    chain that modulates the cutoff) and 10 parameters (mode, variant, cutoff, resonance, DC
    gain compensation, side-chain FM and self-FM with their amplitudes, self-FM low-pass).
    Built on any thread, immutable afterwards. */
class MoogLpfDesc : public PluginDescBase
{
public:
    enum Param
    {
        Param_MODE = 0,
        Param_VARIANT,
        Param_CUTOFF_FREQ,
        Param_RESO,
        Param_GAIN_COMP,
        Param_SC_FM,
        Param_SC_FM_AMP,
        Param_SELF_FM,
        Param_SELF_FM_AMP,
        Param_SELF_FM_LPF_FREQ,

        Param_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    MoogLpfDesc();
};

} // namespace mfx::pi::moog1
