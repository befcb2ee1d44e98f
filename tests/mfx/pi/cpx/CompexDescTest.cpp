#include "../DescTestTools.h"
#include "mfx/pi/cpx/CompexDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace compex_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::cpx::CompexDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (CompexDesc, ParamTable)
{
    const CompexDesc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "RH\nRHi\nR.High\nRatio High\nRatio above threshold", "", C, 0.0625, 4, nullptr, 0,
             0, 4, "1:4.0"},
            {1, "RL\nRLo\nR.Low\nRatio Low\nRatio below threshold", "", C, 0.0625, 4, nullptr, 0, 0,
             0.0625, "16.0:1"},
            // Levels in octaves, shown in dB.
            {2, "Th\nThr\nThres\nThreshold", "dB", C, -14, 2, nullptr, 0, 0, -14, "-84.3"},
            {3, "A\nAtk\nAttack\nAttack Time", "ms", C, 0.0001, 0.1, nullptr, 0, 0, 0.001, "  1.0"},
            {4, "R\nRls\nRelease\nRelease Time", "ms", C, 0.001, 1, nullptr, 0, 0, 0.1, "100.0"},
            {5, "G\nGain\nMakeup gain", "dB", C, -8, 8, nullptr, 0, 0, 8, "+48.2"},
            {6, "KS\nKnSh\nKnee S\nKnee shape", "dB", C, 0, 4, nullptr, 0, 0, 4, "24.1"},
        });
}

using CompexConv = mfx_test::DescConv<CompexDesc>;

TEST_P (CompexConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, CompexConv,
    testing::Values ( // Ratios run downwards: 4 at the bottom, 1 in the middle, 1/16 at the top.
        ConvCase{0, 0, 4, 1e-12, "1:4.0", true}, ConvCase{0, 0.5, 1, 1e-12, "1:1.0", true},
        ConvCase{0, 1, 0.0625, 1e-14, "16.0:1", true}, ConvCase{1, 0.5, 1, 1e-12, "1:1.0", true},
        ConvCase{2, 0, -14, 0, "-84.3", true}, ConvCase{2, 0.5, -6, 0, "-36.1", true},
        ConvCase{3, 0.25, 0.000562341, 5e-10, "  0.6", true},
        ConvCase{4, 0.25, 0.00562341, 5e-9, " 5.6", true}, ConvCase{6, 0.25, 1, 0, " 6.0", true},
        ConvCase{5, 0.5, 0, 0, " +0.0", true}));

} // namespace
} // namespace compex_desc_test
