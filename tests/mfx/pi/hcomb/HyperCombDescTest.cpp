#include "../DescTestTools.h"
#include "mfx/pi/hcomb/HyperCombDesc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace hyper_comb_desc_test
{
// Tolerances: node values come from one log and one exp in double and the segments are
// straight lines: a few ulps relative, far inside 1e-12 relative.

namespace
{

using mfx::pi::hcomb::HyperCombDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

/** A name list with every '#' replaced by the number n. */
std::string numbered (const char* list, int n)
{
    std::string out;
    for (const char* p = list; *p != '\0'; ++p)
        out += (*p == '#') ? std::to_string (n) : std::string (1, *p);
    return out;
}

TEST (HyperCombDesc, ParamTable)
{
    const HyperCombDesc desc;
    std::vector<ParamRow> rows = {
        {0, "Tune", "semitones", C, -12, 12, nullptr, 0, 0, 0, " +0.00"},
        {1, "Duration\nDur", "s", C, 0.01, 100, nullptr, 1, 0, 1, "   1.00"},
        {2, "Volume\nVol", "dB", C, 0.01, 1, nullptr, 0, 0, 1, " +0.0"},
        {3, "Filter frequency\nFilter freq\nFlt freq\nFFreq\nFreq\nFF", "Hz", C, 20, 20480, nullptr,
         3, 0, 4000, " 4000"},
        {4, "Filter resonance\nFilter reso\nflt reso\nFReso\nReso\nFR", "%", C, 0, 1, nullptr, 0, 0,
         0, "  0.0"},
        {5, "Filter damping\nDamping\nFDamp\nDamp\nFD", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
    };
    std::deque<std::string> names; // the rows point into it; a deque never moves them
    for (int v = 0; v < 8; ++v)
    {
        const int b = 6 + 5 * v;
        for (const char* l :
             {"Voice # polarity\nV# polarity\nV# pol\nV#P", "Voice # note\nV# note\nV#N",
              "Voice # finetune\nV# finetune\nV# ftune\nV#FT",
              "Voice # duration multiplier\nVoice # dur mult\nVoice # dur\nV# dur\nV#D",
              "Voice # gain\nV# gain\nV#G"})
            names.push_back (numbered (l, v));
        const auto n = names.size() - 5;
        const std::vector<ParamRow> voice = {
            {b, names[n].c_str(), "", D, 0, 2, "Off\nPos\nNeg", 0, 0, 1, "Pos"},
            // Note numbers shown as note names.
            {b + 1, names[n + 1].c_str(), "", D, 12, 92, nullptr, 0, 0, 59, " B4"},
            {b + 2, names[n + 2].c_str(), "cents", C, -1, 1, nullptr, 0, 0, 0.5, "50"},
            {b + 3, names[n + 3].c_str(), "", C, 0.1, 10, nullptr, 0, 0, 1, " 1.000"},
            {b + 4, names[n + 4].c_str(), "dB", C, 0.1, 10, nullptr, 0, 0, 10, "+20.0"},
        };
        rows.insert (rows.end(), voice.begin(), voice.end());
    }
    mfx_test::check_param_rows (desc, rows);
}

TEST (HyperCombDesc, VoiceThreeNoteSitsAtIndex22)
{
    const HyperCombDesc desc;
    EXPECT_EQ (HyperCombDesc::get_voice_base (3) + HyperCombDesc::VoiceParam_NOTE, 22);
    EXPECT_EQ (HyperCombDesc::get_voice_base (0), 6);
    EXPECT_EQ (HyperCombDesc::get_voice_base (7) + HyperCombDesc::VoiceParam_NBR_ELT, 46);
    const auto& note = desc.get_param_info (0, 22);
    EXPECT_EQ (note.get_name (100), "Voice 3 note");
    // The effect's start value for this voice, 59, goes there and back.
    EXPECT_EQ (note.conv_nrm_to_nat (note.conv_nat_to_nrm (59)), 59);
}

using HyperCombConv = mfx_test::DescConv<HyperCombDesc>;

TEST_P (HyperCombConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, HyperCombConv,
    testing::Values (
        // Filter frequency: straight within each octave, not a true exponential (905.1 Hz).
        ConvCase{3, 0.1, 40, 1e-12, "   40", true}, ConvCase{3, 0.5, 640, 1e-9, "  640", true},
        ConvCase{3, 0.525, 800, 1e-9, "  800", true}, ConvCase{3, 0.55, 960, 1e-9, "  960", true},
        ConvCase{1, 0.5, 1, 1e-12, "   1.00", true}, ConvCase{2, 0.5, 0.1, 1e-13, "-20.0", true},
        ConvCase{7, 0.5, 52, 0, " E4", true}, ConvCase{7, 0, 12, 0, " C1", true},
        ConvCase{7, 1, 92, 0, "G#7", true}, ConvCase{8, 0, -1, 0, "-100", true},
        ConvCase{45, 0.5, 1, 1e-12, " +0.0", true}, ConvCase{41, 1, 2, 0, "Neg", true}));

} // namespace
} // namespace hyper_comb_desc_test
