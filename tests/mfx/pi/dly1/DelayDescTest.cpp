#include "../DescTestTools.h"
#include "mfx/pi/dly1/DelayDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace delay_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::dly1::DelayDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (DelayDesc, ParamTable)
{
    const DelayDesc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "MixI\nMix In\nInput mix\nInput mix level", "dB", C, 0, 10, nullptr, 0, 0, 10,
             "+20.0"},
            {1, "MixD\nMix Dly\nDelay mix\nDelay mix level", "dB", C, 0, 10, nullptr, 0, 0, 0,
             "-∞"},
            {2, "TL\nTime L\nTime Left", "ms", C, 0.015625, 4, nullptr, 0, 0, 0.25, " 250.0"},
            {3, "FbkL\nFdbk L\nFeedback L\nFeedback Left", "%", C, 0, 1, nullptr, 0, 0, 0.5,
             " 50.0"},
            {4, "FltL\nFilter L\nFilter Left", "%", C, -1, 1, nullptr, 0, 0, -1, "-100.0"},
            {5, "Link\nChn Link\nChannel Link", "", D, 0, 1, "Off\nOn", 0, 0, 1, "On"},
            {6, "TR\nTime R\nTime Right", "ms", C, 0.015625, 4, nullptr, 0, 0, 4, "4000.0"},
            {7, "FbkR\nFdbk R\nFeedback R\nFeedback Right", "%", C, 0, 1, nullptr, 0, 0, 1,
             "100.0"},
            {8, "FltR\nFilter R\nFilter Right", "%", C, -1, 1, nullptr, 0, 0, 0, "  +0.0"},
            {9, "PP\nPiPo\nPing-pong\nPing-pong feedback", "%", C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
        });
}

using DelayConv = mfx_test::DescConv<DelayDesc>;

TEST_P (DelayConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, DelayConv,
                          testing::Values (ConvCase{2, 0.5, 0.25, 1e-15, " 250.0", true},
                                           ConvCase{6, 0.5, 0.25, 1e-15, " 250.0", true},
                                           ConvCase{8, 0, -1, 0, "-100.0", true},
                                           ConvCase{4, 0, -1, 0, "-100.0", true},
                                           // The knob default of both mix levels, about -3 dB.
                                           ConvCase{0, 0.67, 0.7105, 5e-5, " -3.0", true},
                                           ConvCase{1, 0.67, 0.7105, 5e-5, " -3.0", true},
                                           ConvCase{9, 0.25, 0.125, 1e-15, " 12.5", true}));

} // namespace
} // namespace delay_desc_test
