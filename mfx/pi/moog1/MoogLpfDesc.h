#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::moog1
{

/** Descriptor of the ladder filter: identity "moog1", two input pins (audio, then the side
    chain that modulates the cutoff) and 10 parameters (mode, variant, cutoff, resonance, DC
    gain compensation, side-chain FM and self-FM with their amplitudes, self-FM low-pass).
    Built on any thread, immutable afterwards. */
class MoogLpfDesc : public piapi::PluginDescInterface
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

    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

private:
    ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

} // namespace mfx::pi::moog1
