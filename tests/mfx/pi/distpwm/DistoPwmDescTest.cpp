#include "../DescTestTools.h"
#include "mfx/pi/distpwm/DistoPwmDesc.h"

#include <gtest/gtest.h>

namespace disto_pwm_desc_test
{
// Tolerances: the log segment goes through one log and one exp in double, a relative error
// of a few ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted
// with fewer digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::distpwm::DistoPwmDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

TEST (DistoPwmDesc, ParamTable)
{
    const DistoPwmDesc desc;
    mfx_test::check_param_rows (desc, {
                                          {0, "Pulse Width\nPulse W\nPW", "ms", ParamRow::Cont,
                                           0.000025, 0.0025, nullptr, 0, 1, 0.00025, "  0.25"},
                                      });
}

using DistoPwmConv = mfx_test::DescConv<DistoPwmDesc>;

TEST_P (DistoPwmConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, DistoPwmConv,
    testing::Values (
        // Halfway along the straight first half (0.1375 ms, a tie for two decimals: no text).
        ConvCase{0, 0.25, 0.0001375, 1e-16, nullptr, true},
        ConvCase{0, 0.5, 0.00025, 1e-16, "  0.25", true},
        // The log segment: 0.25 ms times the square root of 10.
        ConvCase{0, 0.75, 0.000790569, 5e-10, "  0.79", true},
        ConvCase{0, 1, 0.0025, 1e-16, "  2.50", true}));

} // namespace
} // namespace disto_pwm_desc_test
