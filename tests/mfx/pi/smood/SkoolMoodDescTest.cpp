#include "../DescTestTools.h"
#include "mfx/pi/smood/SkoolMoodDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace skool_mood_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::smood::SkoolMoodDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (SkoolMoodDesc, ParamTable)
{
    const SkoolMoodDesc desc;
    std::vector<ParamRow> rows = {
        {0, "Sp\nSpd\nSpeed", "Hz", C, 0.01, 100, nullptr, 3, 0, 1, "  1.000"},
        {1, "Width\nWd", "%", C, 0, 1.4, nullptr, 0, 0, 1.4, "140.0"},
        {2, "Depth\nDp", "%", C, 0, 1, nullptr, 0, 0, 0.15, " 15.0"},
        {3, "Phase Mix\nPh Mix\nMix\nM", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
        {4, "Feedback level\nFdbk level\nFeedback\nFdbk\nF", "%", C, -0.995, 0.995, nullptr, 0, 0,
         -0.995, " -99.5"},
        // The start value reads a quarter turn.
        {5, "Stereo difference\nWd", "°", C, -0.5, 0.5, nullptr, 0, 0, 0.25, " +90"},
        {6, "Channel crossmix\nChn crossmix\nChn Xmix\nChn X\nCx", "%", C, -1, 1, nullptr, 0, 0, 0,
         "  +0.0"},
        {7, "Stereo panning\nPanning\nPan", "%", C, -1, 1, nullptr, 0, 0, 0, "Mid"},
    };
    // The LFO block, with the sample-and-hold names in sentence case.
    for (const auto& r : mfx_test::lfo_block_rows (8, false))
        rows.push_back (r);
    mfx_test::check_param_rows (desc, rows);
}

using SkoolMoodConv = mfx_test::DescConv<SkoolMoodDesc>;

TEST_P (SkoolMoodConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, SkoolMoodConv,
                          testing::Values (ConvCase{7, 0.5, 0, 0, "Mid", true},
                                           ConvCase{7, 0, -1, 0, "L100", true},
                                           ConvCase{7, 0.125, -0.9375, 1e-15, "L 94", true},
                                           ConvCase{7, 1, 1, 0, "R100", true},
                                           ConvCase{5, 0, -0.5, 0, "-180", true},
                                           ConvCase{1, 1, 1.4, 1e-15, "140.0", true},
                                           ConvCase{0, 0.5, 1, 1e-12, "  1.000", true}));

} // namespace
} // namespace skool_mood_desc_test
