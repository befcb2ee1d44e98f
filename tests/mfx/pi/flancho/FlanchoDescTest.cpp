/*
 * Checks the flanger descriptor in two tables: each parameter's names, unit, range, kind, default
 * and printed default, then sample normalised values with the natural value and text each must
 * give. Both tables go through the shared helpers, which compare every field listed.
 */
#include "../DescTestTools.h"
#include "mfx/pi/flancho/FlanchoDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace flancho_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::flancho::FlanchoDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

// Shorthands for the continuous and discrete kinds, so each row fits on one line.
constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// Row 4 lists seven waveform labels for the range 0 to 6, and row 10 two labels for 0 to 1.
TEST (FlanchoDesc, ParamTable)
{
    const FlanchoDesc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "Speed", "Hz", C, 0.01, 1000, nullptr, 3, 0, 1000, "1000.000"},
            {1, "D\nDpt\nDepth", "%", C, 0, 1, nullptr, 0, 0, 0.5, "50.00"},
            {2, "D\nDly\nDelay", "ms", C, 0.0002, 0.04, nullptr, 1, 0, 0.004, " 4.00"},
            {3, "F\nFdbk\nFeedback", "%", C, -0.995, 0.995, nullptr, 0, 0, 0.995, " +99.5"},
            {4, "T\nWf.T\nWaveform\nWaveform type", "", D, 0, 6,
             "Sine\nTriangle\nParabola\nInv.para\nRamp up\nRamp down\nRandom", 0, 0, 6, "Random"},
            {5, "S\nWf.S\nShape\nWaveform shape", "%", C, -1, 1, nullptr, 0, 0, 0, "  +0.0"},
            {6, "#\nVc#\nNumber of voices", "", D, 1, 4, nullptr, 0, 0, 3, "3"},
            {7, "P\nPh.Set\nPhase set", "°", C, 0, 1, nullptr, 0, 0, 0.5, "180"},
            {8, "M\nMix", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
            {9, "M\nMix\nMix Mode", "", D, 0, 1, "Add\nSub", 0, 0, 1, "Sub"},
            {10, "O\nOvr\nOvrspl\nOversamp\nOversampling\nOversampling rate", "", D, 0, 1, "×1\n×4",
             0, 0, 1, "×4"},
        });
}

using FlanchoConv = mfx_test::DescConv<FlanchoDesc>;

TEST_P (FlanchoConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, FlanchoConv,
                          testing::Values (ConvCase{0, 0, 0.01, 1e-15, "  0.010", true},
                                           ConvCase{0, 0.5, 1, 1e-12, "  1.000", true},
                                           ConvCase{0, 0.75, 10, 1e-11, " 10.000", true},
                                           ConvCase{0, 0.875, 100, 1e-10, "100.000", true},
                                           ConvCase{0, 1, 1000, 1e-9, "1000.000", true},
                                           ConvCase{2, 0.5, 0.0028284, 5e-8, " 2.83", true},
                                           ConvCase{2, 0.3, 0.00098025, 5e-9, " 0.98", true},
                                           ConvCase{3, 0.7, 0.66333, 5e-6, " +66.3", true},
                                           ConvCase{6, 0.5, 3, 0, "3", false},
                                           ConvCase{6, 0.49, 2, 0, "2", false},
                                           ConvCase{10, 0.49, 0, 0, "×1", false},
                                           ConvCase{10, 0.5, 1, 0, "×4", false}));

} // namespace
} // namespace flancho_desc_test
