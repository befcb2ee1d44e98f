#pragma once

#include "mfx/pi/PluginDescBase.h"

namespace mfx::pi::colorme
{

/** Descriptor of the vowel formant filter: identity "colorme" and 14 parameters: vowel
    morphing, formant resonance, selectivity and transpose, the numbers of formants and of
    vowels, then the type and set of each of four vowels (from get_vowel_base, laid out as
    VowelParam). Built on any thread, immutable afterwards. */
class ColorMeDesc : public PluginDescBase
{
public:
    /** The parameters of one vowel, from get_vowel_base (vowel). */
    enum VowelParam
    {
        VowelParam_TYPE = 0,
        VowelParam_SET,

        VowelParam_NBR_ELT
    };

    static constexpr int nbr_vowels = 4;

    enum Param
    {
        Param_MORPH = 0,
        Param_RESO,
        Param_Q,
        Param_TRANSPOSE,
        Param_NBR_FORMANTS,
        Param_NBR_VOWELS,
        Param_VOWEL_BASE, // type of vowel 1

        Param_NBR_ELT = Param_VOWEL_BASE + nbr_vowels * VowelParam_NBR_ELT
    };

    /** Index of the first parameter (the type) of a vowel, 0 to nbr_vowels - 1 (the names
        count from 1). */
    static constexpr int get_vowel_base (int vowel) noexcept
    {
        return Param_VOWEL_BASE + vowel * VowelParam_NBR_ELT;
    }

    /** Throws std::bad_alloc when memory runs out. */
    ColorMeDesc();
};

} // namespace mfx::pi::colorme
