/*
 * Checks a plugin's parameter descriptor against fixed expectations: the whole parameter table,
 * the normalised position of every distortion type, and a set of normalised-to-natural conversions
 * with their printed text. The shared helpers check_param_rows and check_conv do the comparing,
 * and each test builds its own descriptor. The type names in types and the positions in type_pos
 * are indexed by the type's natural value, so the two must stay in step.
 */
#include "../DescTestTools.h"
#include "mfx/pi/dist3/Dist3Desc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

namespace dist3_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it.

namespace
{

using mfx::pi::dist3::Dist3Desc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

// Short names for the two row kinds so each table row fits on a line or two.
constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// Newline-separated names in natural-value order, 29 of them (values 0 to 28); the same string is
// the expected enum list of row 8 and, split, the expected text per type.
constexpr const char* types = "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
                              "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\nLopsided\n"
                              "Porridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\nSq Root\nBelt\n"
                              "Bad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\nTanh+lin\n"
                              "Break\nAsym 2";

// Normalised position of each type, by index.
constexpr double type_pos[29] = {0,         1,         1 / 2.0,   1 / 4.0,   3 / 4.0,   1 / 8.0,
                                 3 / 8.0,   5 / 8.0,   7 / 8.0,   1 / 16.0,  3 / 16.0,  5 / 16.0,
                                 7 / 16.0,  9 / 16.0,  11 / 16.0, 13 / 16.0, 15 / 16.0, 1 / 32.0,
                                 3 / 32.0,  5 / 32.0,  7 / 32.0,  9 / 32.0,  11 / 32.0, 13 / 32.0,
                                 15 / 32.0, 17 / 32.0, 19 / 32.0, 21 / 32.0, 23 / 32.0};

// Each row holds the index, name variants from longest to shortest, unit, kind, range, enum list,
// then the start value and its text. For example, row 1 starts at 1024, and 20 log10 1024 gives
// "+60.2".
TEST (Dist3Desc, ParamTable)
{
    const Dist3Desc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0,
             "Input high-pass filter cutoff frequency\nInput HPF frequency\nHPF cutoff "
             "frequency\nHPF frequency\nHPF freq\nHPF",
             "Hz", C, 3, 3000, nullptr, 3, 0, 30, "  30"},
            {1, "Distortion gain\nDist gain\nGain", "dB", C, 0.015625, 1024, nullptr, 0, 0, 1024,
             "+60.2"},
            {2,
             "Slew rate limiting, input\nSlew rate limit in\nSlew rate lim in\nSlew rate "
             "in\nSRLI",
             "Hz", C, 250, 64000, nullptr, 0, 0, 64000, "64000"},
            {3, "Class\nCla", "", D, 0, 1, "A\nB", 0, 0, 0, "A"},
            {4, "Bias, static\nBias stat\nBSta", "%", C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
            {5, "Bias, dynamic\nBias dyn\nBDyn", "%", C, 0, 1, nullptr, 0, 0, 1, "100.0"},
            {6,
             "Bias low-pass filter cutoff frequency\nBias LPF cutoff frequency\nBias LPF "
             "frequency\nBias LPF freq\nBias LPF\nBLpf",
             "Hz", C, 1, 1024, nullptr, 3, 0, 512, " 512.0"},
            {7, "Bias source\nBias src\nBSrc", "", D, 0, 1, "Direct\nFeedback", 0, 0, 0, "Direct"},
            {8, "Distortion type\nDist type\nType", "", D, 0, 28, types, 0, 0, 0, "Arcsinh"},
            {9,
             "Slew rate limiting, output\nSlew rate limit, out\nSlew rate lim, out\nSlew rate "
             "out\nSRLO",
             "Hz", C, 250, 16000, nullptr, 0, 0, 16000, "16000"},
            {10, "PSU overload\nPSU ovrld\nPSU ovr\nPsuO", "", D, 0, 1, "Off\nOn", 0, 0, 0, "Off"},
            // The start value 1 reads 100 %.
            {11, "PSU load amount\nPSU load\nPsuL", "%", C, 0.1, 10, nullptr, 0, 0, 1, " 100"},
            {12, "PSU frequency\nPSU freq\nPsuF", "Hz", C, 27.5, 110, nullptr, 3, 0, 55, " 55.0"},
            {13,
             "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF "
             "freq\nLPF",
             "Hz", C, 20, 20480, nullptr, 3, 0, 20480, "20480"},
        });
}

TEST (Dist3Desc, EveryTypeSitsAtItsPosition)
{
    const Dist3Desc desc;
    const auto names = mfx_test::split_list (types);
    const auto& p = desc.get_param_info (0, Dist3Desc::Param_TYPE);
    // The positions fill gaps by halving: 0 and 1 first, then 1/2, then the quarters and the
    // eighths, and so on. Index 17 onwards takes the odd 32nds, up to 23/32 for index 28.
    for (int t = 0; t < 29; ++t)
    {
        // Exact equality holds because every position is a dyadic fraction, exact in double.
        EXPECT_EQ (p.conv_nat_to_nrm (t), type_pos[t]) << names[std::size_t (t)];
        EXPECT_EQ (p.conv_nrm_to_nat (type_pos[t]), t) << names[std::size_t (t)];
        // The printed text of each value must be its own name from the list.
        EXPECT_EQ (p.conv_nat_to_str (t, 0), names[std::size_t (t)]);
    }
}

using Dist3Conv = mfx_test::DescConv<Dist3Desc>;

TEST_P (Dist3Conv, MapsAndPrints)
{
    // Runs one ConvCase against the descriptor that the DescConv fixture supplies.
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, Dist3Conv,
    testing::Values (
        // Types on the grid of 32nds; points past the list's end fall to the later-made
        // neighbour.
        ConvCase{8, 0.8125, 15, 0, "SmartE 2", true},
        ConvCase{8, 0.78125, 15, 0, "SmartE 2", false},
        ConvCase{8, 0.84375, 15, 0, "SmartE 2", false},
        ConvCase{8, 0.90625, 16, 0, "Attract", false},
        ConvCase{8, 0.96875, 16, 0, "Attract", false}, ConvCase{8, 0.71875, 28, 0, "Asym 2", true},
        ConvCase{8, 1, 1, 0, "Asym 1", true},
        // Gain: two log segments meeting at 0 dB.
        ConvCase{1, 0, 0.015625, 1e-15, "-36.1", true},
        ConvCase{1, 0.1, 0.125, 1e-13, "-18.1", true}, ConvCase{1, 0.2, 1, 1e-12, " +0.0", true},
        ConvCase{1, 0.6, 32, 1e-11, "+30.1", true}, ConvCase{2, 0.0625, 375, 1e-9, "  375", true},
        ConvCase{6, 0.9, 512, 1e-9, " 512.0", true}, ConvCase{12, 0.5, 55, 1e-11, " 55.0", true},
        // PSU load extremes.
        ConvCase{11, 0, 0.1, 1e-15, "  10", true}, ConvCase{11, 1, 10, 1e-12, "1000", true},
        ConvCase{11, 0.5, 1, 1e-12, " 100", true}, ConvCase{4, 0.3, 0.3, 0, " 30.0", true}));

} // namespace
} // namespace dist3_desc_test
