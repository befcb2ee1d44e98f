#include "../DescTestTools.h"
#include "mfx/pi/tremh/HarmTremDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace harm_trem_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::tremh::HarmTremDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;

TEST (HarmTremDesc, ParamTable)
{
    const HarmTremDesc desc;
    std::vector<ParamRow> rows = {
        {0, "Speed\nSpd", "Hz", C, 0.5, 50, nullptr, 2, 0, 5, " 5.000"},
        {1, "Amount\nAmt", "%", C, 0, 10, nullptr, 0, 0, 1, " 100.0"},
        {2, "Bass", "%", C, -1, 1, nullptr, 0, 0, 1, "+100.0"},
        {3, "Treb\nTreble", "%", C, -1, 1, nullptr, 0, 0, -1, "-100.0"},
        {4, "Cut\nCutoff\nCutoff freq\nCutoff frequency", "Hz", C, 750, 3000, nullptr, 3, 0, 1500,
         "1500"},
        {5, "Gain Staturation\nGain Sat\nGSat", "%", C, 0, 1, nullptr, 0, 0, 0.75, " 75.0"},
        {6, "Bias", "%", C, -1, 1, nullptr, 0, 0, -1, "-100.0"},
        {7, "To\nTone", "%", C, -1, 1, nullptr, 0, 0, 0, "  +0.0"},
        {8, "St\nStereo", "%", C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
    };
    // The LFO block, with the sample-and-hold names in title case.
    for (const auto& r : mfx_test::lfo_block_rows (9, true))
        rows.push_back (r);
    mfx_test::check_param_rows (desc, rows);
}

using HarmTremConv = mfx_test::DescConv<HarmTremDesc>;

TEST_P (HarmTremConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, HarmTremConv,
    testing::Values (
        // Speed: log, linear, log.
        ConvCase{0, 0, 0.5, 1e-15, " 0.500", true},
        ConvCase{0, 0.125, 1.4142, 5e-5, " 1.414", true},
        ConvCase{0, 0.25, 4, 1e-12, " 4.000", true}, ConvCase{0, 0.5, 7, 1e-12, " 7.000", true},
        ConvCase{0, 0.75, 10, 1e-12, "10.000", true}, ConvCase{0, 1, 50, 1e-12, "50.000", true},
        // Amount: linear, then two log segments.
        ConvCase{1, 0.25, 0.25, 1e-15, "  25.0", true},
        ConvCase{1, 0.75, 1.5, 1e-12, " 150.0", true}, ConvCase{1, 1, 10, 1e-12, "1000.0", true},
        ConvCase{1, 0, 0, 0, "   0.0", true}, ConvCase{4, 0.5, 1500, 1e-9, "1500", true},
        ConvCase{4, 0, 750, 1e-9, " 750", true}, ConvCase{6, 0, -1, 0, "-100.0", true},
        // Phase set half a turn, the waveform's last choice.
        ConvCase{19, 0.5, 0.5, 0, "180", true}, ConvCase{9, 1, 8, 0, "Noise", true}));

} // namespace
} // namespace harm_trem_desc_test
