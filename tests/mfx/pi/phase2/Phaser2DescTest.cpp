#include "../DescTestTools.h"
#include "mfx/pi/phase2/Phaser2Desc.h"

#include <gtest/gtest.h>

#include <vector>

namespace phaser2_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::phase2::Phaser2Desc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (Phaser2Desc, ParamTable)
{
    const Phaser2Desc desc;
    std::vector<ParamRow> rows = {
        {0, "Sp\nSpd\nSpeed", "Hz", C, 0.01, 100, nullptr, 3, 0, 1, "  1.000"},
        {1, "Phase Mix\nPh Mix\nMix\nM", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
        {2, "Feedback level\nFdbk level\nFeedback\nFdbk\nF", "%", C, -0.995, 0.995, nullptr, 0, 0,
         -0.995, " -99.5"},
        // Pairs of stages, shown doubled.
        {3, "Number of stages\nStages\nStg", "", D, 1, 20, nullptr, 0, 0, 2, "4"},
        {4, "Minimum frequency\nMin freq\nMinF\nMF", "Hz", C, 20, 20480, nullptr, 3, 0, 320,
         " 320"},
        {5, "Maximum frequency\nMax freq\nMaxF\nMF", "Hz", C, 20, 20480, nullptr, 3, 0, 2560,
         "2560"},
        {6, "Feedback source\nFdbk source\nFdbk src\nFSrc\nFS", "", D, 1, 40, nullptr, 0, 0, 4,
         "4"},
    };
    // The LFO block, with the sample-and-hold names in sentence case.
    for (const auto& r : mfx_test::lfo_block_rows (7, false))
        rows.push_back (r);
    mfx_test::check_param_rows (desc, rows);
}

using Phaser2Conv = mfx_test::DescConv<Phaser2Desc>;

TEST_P (Phaser2Conv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, Phaser2Conv,
    testing::Values (
        ConvCase{0, 0.5, 1, 1e-12, "  1.000", true},
        // The middle of the bipolar feedback is 0 up to rounding; its sign is not looked at.
        ConvCase{2, 0.5, 0, 1e-15, nullptr, true}, ConvCase{2, 0, -0.995, 1e-15, " -99.5", true},
        ConvCase{2, 1, 0.995, 1e-15, " +99.5", true}, ConvCase{3, 0, 1, 0, "2", true},
        ConvCase{3, 1, 20, 0, "40", true}, ConvCase{3, 0.2, 5, 0, "10", false},
        // Halfway along the straight octave from 320 to 640 Hz.
        ConvCase{4, 0.45, 480, 1e-9, " 480", true}, ConvCase{4, 1, 20480, 1e-9, "20480", true},
        ConvCase{6, 1, 40, 0, "40", true}, ConvCase{6, 0, 1, 0, "1", true},
        ConvCase{17, 0.5, 0.5, 0, "180", true}));

} // namespace
} // namespace phaser2_desc_test
