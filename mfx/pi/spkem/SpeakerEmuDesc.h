#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::spkem
{

/** Descriptor of the speaker emulator: identity "spkemu1" and 7 parameters (type, mid level
    and frequency, treble level and frequency, comb level, channels). Built on any thread,
    immutable afterwards. */
class SpeakerEmuDesc : public piapi::PluginDescInterface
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

} // namespace mfx::pi::spkem
