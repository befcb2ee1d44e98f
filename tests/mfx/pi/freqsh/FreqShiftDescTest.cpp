#include "../DescTestTools.h"
#include "mfx/pi/freqsh/FreqShiftDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace freq_shift_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::freqsh::FreqShiftDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (FreqShiftDesc, ParamTable)
{
    const FreqShiftDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Frequency\nFreq", "Hz", C, -5000, 5000, nullptr, 3, 0, 0, "   +0.0"},
              });
}

using FreqShiftConv = mfx_test::DescConv<FreqShiftDesc>;

TEST_P (FreqShiftConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, FreqShiftConv,
    testing::Values ( // Log over the outer 40 % of each side, linear between -20 and +20 Hz.
        ConvCase{0, 0.4, -20, 1e-12, "  -20.0", true}, ConvCase{0, 0.5, 0, 1e-12, nullptr, true},
        ConvCase{0, 0.6, 20, 1e-12, "  +20.0", true}, ConvCase{0, 0, -5000, 1e-9, "-5000.0", true},
        ConvCase{0, 1, 5000, 1e-9, "+5000.0", true},
        ConvCase{0, 0.2, -316.228, 5e-4, " -316.2", true}));

} // namespace
} // namespace freq_shift_desc_test
