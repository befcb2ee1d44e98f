#include "../DescTestTools.h"
#include "mfx/pi/wah1/WahDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace wah_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::wah1::WahDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (WahDesc, ParamTable)
{
    const WahDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Frequency\nFreq", "Hz", C, 120, 3840, nullptr, 3, 1, 120, " 120.0"},
                  {1, "Selectivity\nQ", "", C, 1, 32, nullptr, 0, 0, 5, " 5.0"},
              });
}

class WahConv : public testing::TestWithParam<ConvCase>
{
protected:
    WahDesc desc;
};

TEST_P (WahConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, WahConv,
    testing::Values ( // The effect's start position, and the middle of the selectivity.
        ConvCase{0, 0.5, 678.8225, 5e-5, " 678.8", true},
        ConvCase{1, 0.5, 5.656854, 5e-7, " 5.7", true}));

} // namespace
} // namespace wah_desc_test
