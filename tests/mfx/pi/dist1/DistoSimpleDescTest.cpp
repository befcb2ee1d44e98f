#include "../DescTestTools.h"
#include "mfx/pi/dist1/DistoSimpleDesc.h"

#include <gtest/gtest.h>

namespace disto_simple_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it.

namespace
{

using mfx::pi::dist1::DistoSimpleDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;

TEST (DistoSimpleDesc, ParamTable)
{
    const DistoSimpleDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Distortion Gain\nGain", "dB", C, 0.1, 1000, nullptr, 0, 0, 1, " +0.0"},
                  {1,
                   "Input high-pass filter cutoff frequency\nInput HPF Frequency\nHPF Cutoff "
                   "Frequency\nHPF Frequency\nHPF Freq",
                   "Hz", C, 3, 3000, nullptr, 3, 0, 30, "  30"},
                  // The effect's start value 0.3 reads +30.0 %.
                  {2, "Bias", "%", C, -1, 1, nullptr, 0, 0, 0.3, " +30.0"},
              });
}

using DistoSimpleConv = mfx_test::DescConv<DistoSimpleDesc>;

TEST_P (DistoSimpleConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, DistoSimpleConv,
                          testing::Values (ConvCase{0, 0.5, 10, 1e-11, "+20.0", true},
                                           ConvCase{1, 0.5, 94.8683298, 1e-7, "  95", true},
                                           ConvCase{2, 0.65, 0.3, 1e-15, " +30.0", true},
                                           ConvCase{2, 0, -1, 0, "-100.0", true},
                                           ConvCase{2, 0.5, 0, 0, "  +0.0", true}));

} // namespace
} // namespace disto_simple_desc_test
