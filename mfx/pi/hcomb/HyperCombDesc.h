#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx::pi::hcomb
{

/** Descriptor of the comb bank: identity "hypercomb" and 46 parameters: tune, duration,
    volume, filter frequency, resonance and damping, then eight voices of five parameters
    each (from get_voice_base, laid out as VoiceParam). Built on any thread, immutable
    afterwards. */
class HyperCombDesc : public piapi::PluginDescInterface
{
public:
    /** The parameters of one voice, from get_voice_base (voice). */
    enum VoiceParam
    {
        VoiceParam_POLARITY = 0,
        VoiceParam_NOTE,
        VoiceParam_FINETUNE,
        VoiceParam_DUR_MULT,
        VoiceParam_GAIN,

        VoiceParam_NBR_ELT
    };

    static constexpr int nbr_voices = 8;

    enum Param
    {
        Param_TUNE = 0,
        Param_DURATION,
        Param_VOLUME,
        Param_FLT_FREQ,
        Param_FLT_RESO,
        Param_FLT_DAMP,
        Param_VOICE_BASE, // first parameter of voice 0

        Param_NBR_ELT = Param_VOICE_BASE + nbr_voices * VoiceParam_NBR_ELT
    };

    /** Index of the first parameter of a voice (0 to nbr_voices - 1). */
    static constexpr int get_voice_base (int voice) noexcept
    {
        return Param_VOICE_BASE + voice * VoiceParam_NBR_ELT;
    }

    /** Throws std::bad_alloc when memory runs out. */
    HyperCombDesc();

    /** The parameter table the effect builds its states from. */
    const ParamDescSet& use_desc_set() const noexcept { return desc_set_; }

    piapi::PluginInfo get_info() const override;
    void get_nbr_io (int& nbr_i, int& nbr_o, int& nbr_s) const override;
    int get_nbr_param (int categ) const override;
    const piapi::ParamDescInterface& get_param_info (int categ, int index) const override;

private:
    /** Defines the five parameters of one voice; its number fills the names. */
    void add_voice_params (int voice);

    ParamDescSet desc_set_;
    piapi::PluginInfo info_;
};

} // namespace mfx::pi::hcomb
