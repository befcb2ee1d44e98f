/*
 * Checks the ColorMe parameter descriptions against an expected table and a set of value
 * conversions, both handed to the shared checkers from DescTestTools. The table holds six global
 * rows written out. It then adds a type row and a set row for each of four vowel slots, built in a
 * loop. Their names live in a deque because each ParamRow keeps only a raw pointer to its name.
 */
#include "../DescTestTools.h"
#include "mfx/pi/colorme/ColorMeDesc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace color_me_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it.

namespace
{

using mfx::pi::colorme::ColorMeDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// The ten vowel choices in index order. Index 6 is "œ", the printed default of every type row
// below.
constexpr const char* vowels = "i\né\nè\na\nu\neu\nœ\nou\nau\no";

TEST (ColorMeDesc, ParamTable)
{
    const ColorMeDesc desc;
    std::vector<ParamRow> rows = {
        {0, "Vowel morphing\nMorphing\nMorph\nMor", "%", C, 0, 1, nullptr, 0, 1, 0, "  0.0"},
        {1, "Formant resonance\nFormant reso\nReso\nRes", "dB", C, 1, 100, nullptr, 0, 0, 10,
         "+20.0"},
        {2, "Formant selectivity\nFormant Q\nQ", "", C, 1, 100, nullptr, 0, 0, 10, " 10.0"},
        {3, "Formant transpose\nFormant transp\nTranspose\nTransp\nTrn", "semitones", C, -12, 12,
         nullptr, 0, 0, 0, " +0.0"},
        {4, "Number of formants\nN formants\nFormants\nFrm", "", D, 2, 3, nullptr, 0, 0, 3, "3"},
        {5, "Number of vowels\nN vowels\nVowels\nVow", "", D, 2, 4, nullptr, 0, 0, 2, "2"},
    };
    std::deque<std::string> names; // the rows point into it; a deque never moves them
    for (int k = 1; k <= 4; ++k)
    {
        const std::string n = std::to_string (k);
        names.push_back ("Vowel " + n + " type\nV " + n + " type\nV" + n + "T");
        names.push_back ("Vowel " + n + " set\nV " + n + " set\nV" + n + "S");
        // Slot k takes indices b and b + 1: k = 1 gives 6 and 7, and k = 4 gives 12 and 13, the
        // last two parameters.
        const int b = 6 + 2 * (k - 1);
        rows.push_back ({b, names[names.size() - 2].c_str(), "", D, 0, 9, vowels, 0, 0, 6, "œ"});
        rows.push_back (
            {b + 1, names.back().c_str(), "", D, 0, 2, "Call\nGD\nG&A", 0, 0, 2, "G&A"});
    }
    mfx_test::check_param_rows (desc, rows);
}

TEST (ColorMeDesc, VowelTwoTypeSitsAtIndex8)
{
    const ColorMeDesc desc;
    // This agrees with the loop above, where k = 2 gives b = 6 + 2 = 8.
    EXPECT_EQ (ColorMeDesc::get_vowel_base (1) + ColorMeDesc::VowelParam_TYPE, 8);
    const auto& type = desc.get_param_info (0, 8);
    EXPECT_EQ (type.get_name (100), "Vowel 2 type");
    // The effect starts vowel 2 on the second choice.
    EXPECT_EQ (type.conv_nat_to_str (1, 0), "é");
}

class ColorMeConv : public testing::TestWithParam<ConvCase>
{
protected:
    ColorMeDesc desc;
};

TEST_P (ColorMeConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

// Worked values. Index 1 maps 0.5 onto 1 .. 100 as the geometric mean 10, printed as +20.0 (20
// log10 10). Index 3 maps 0.25 linearly onto -12 .. 12, giving -6. Index 13 is the set row of slot
// 4, and choice 1 prints "GD".
INSTANTIATE_TEST_SUITE_P (Table, ColorMeConv,
                          testing::Values (ConvCase{1, 0.5, 10, 1e-11, "+20.0", true},
                                           ConvCase{2, 1, 100, 1e-10, "100.0", true},
                                           ConvCase{3, 0.25, -6, 0, " -6.0", true},
                                           ConvCase{4, 0.49, 2, 0, "2", false},
                                           ConvCase{5, 0.5, 3, 0, "3", true},
                                           ConvCase{13, 0.5, 1, 0, "GD", true}));

} // namespace
} // namespace color_me_desc_test
