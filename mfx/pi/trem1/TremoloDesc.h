#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::trem1
{

/** Descriptor of the tremolo: identity "tremolo1" and five parameters (speed, amount,
    waveform, gain saturation, bias). Built on any thread, immutable afterwards. */
class TremoloDesc : public piapi::PluginDescInterface
{
public:
    enum Param
    {
        Param_SPEED = 0,
        Param_AMOUNT,
        Param_WAVEFORM,
        Param_GAIN_SAT,
        Param_BIAS,

        Param_NBR_ELT
    };

    /** Choices of the waveform parameter. */
    enum Waveform
    {
        Waveform_SINE = 0,
        Waveform_SQUARE,
        Waveform_TRIANGLE,
        Waveform_SAW_UP,
        Waveform_SAW_DOWN,

        Waveform_NBR_ELT
    };

    /** Throws std::bad_alloc when memory runs out. */
    TremoloDesc();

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

} // namespace mfx::pi::trem1
