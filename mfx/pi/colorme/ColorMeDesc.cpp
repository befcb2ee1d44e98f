/*
 * Fills the vowel filter's descriptor: its identity and tags, six global controls, then a type and
 * a set selector for each of the four vowels. Each add_glob call names its own index from
 * ColorMeDesc's enums, so the order of the calls does not fix the layout.
 */
#include "mfx/pi/colorme/ColorMeDesc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::colorme
{

namespace
{

using LogDesc = param::TplMapped<param::MapLog>;

constexpr int display_db = 4;

} // namespace

// Param_NBR_ELT is 6 + 4 × 2 = 14 slots, and each is filled exactly once below.
ColorMeDesc::ColorMeDesc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "colorme";
    info_.name = "Color Me\nColorMe\nColMe";
    info_.tag_list = {"eq:filter", "vocal"};
    info_.chn_pref = 0;

    // Morph is the only parameter flagged as the main control.
    auto morph = std::make_shared<param::Simple> ("Vowel morphing\nMorphing\nMorph\nMor");
    morph->set_flags (piapi::ParamDescInterface::Flags_MAIN_CONTROL);
    desc_set_.add_glob (Param_MORPH, std::move (morph));

    // Resonance and selectivity share a log map over 1 to 100, but only resonance gets a dB
    // display type; selectivity is shown as a bare number.
    desc_set_.add_glob (
        Param_RESO, std::make_shared<LogDesc> (1, 100, "Formant resonance\nFormant reso\nReso\nRes",
                                               "dB", display_db, 0, "%+5.1f"));
    desc_set_.add_glob (
        Param_Q,
        std::make_shared<LogDesc> (1, 100, "Formant selectivity\nFormant Q\nQ", "", 0, 0, "%5.1f"));
    desc_set_.add_glob (Param_TRANSPOSE,
                        std::make_shared<param::TplLin> (
                            -12, 12, "Formant transpose\nFormant transp\nTranspose\nTransp\nTrn",
                            "semitones", 0, "%+5.1f"));
    desc_set_.add_glob (Param_NBR_FORMANTS,
                        std::make_shared<param::TplInt> (
                            2, 3, "Number of formants\nN formants\nFormants\nFrm", "", 0, "%.0f"));
    desc_set_.add_glob (Param_NBR_VOWELS,
                        std::make_shared<param::TplInt> (
                            2, 4, "Number of vowels\nN vowels\nVowels\nVow", "", 0, "%.0f"));

    // Vowels are numbered from 1 in their names.
    for (int vowel = 0; vowel < nbr_vowels; ++vowel)
    {
        // Example: vowel 1 (the second) gets base 6 + 1 × 2 = 8, so its type is parameter 8 and
        // its set parameter 9, and its names carry the number 2.
        const int base = get_vowel_base (vowel);
        // Ten type entries and three set entries, matching ColorMe's nbr_vowel_types and nbr_sets.
        desc_set_.add_glob (base + VowelParam_TYPE,
                            std::make_shared<param::TplEnum> ("i\né\nè\na\nu\neu\nœ\nou\nau\no",
                                                              "Vowel %d type\nV %d type\nV%dT", "",
                                                              vowel + 1, "%s"));
        desc_set_.add_glob (base + VowelParam_SET,
                            std::make_shared<param::TplEnum> ("Call\nGD\nG&A",
                                                              "Vowel %d set\nV %d set\nV%dS", "",
                                                              vowel + 1, "%s"));
    }
}

} // namespace mfx::pi::colorme
