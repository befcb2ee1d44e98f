#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::hcomb
{

/** Descriptor of the comb bank: identity "hypercomb" and 46 parameters: tune, duration,
    volume, filter frequency, resonance and damping, then eight voices of five parameters
    each (from get_voice_base, laid out as VoiceParam). Built on any thread, immutable
    afterwards. */
class HyperCombDesc : public PluginDescBase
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

private:
    /** Defines the five parameters of one voice; its number fills the names. */
    void add_voice_params (int voice);
};

} // namespace mfx::pi::hcomb
