#include "../DescTestTools.h"
#include "mfx/pi/dtone1/DistToneDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace dist_tone_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::dtone1::DistToneDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (DistToneDesc, ParamTable)
{
    const DistToneDesc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "Tone", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
            {1, "Mid Boost\nMid", "%", C, -1, 1, nullptr, 0, 0, 0, "  +0.0"},
            {2, "Mid Frequency\nMid Freq\nMidF", "Hz", C, 300, 1200, nullptr, 3, 0, 530, " 530"},
        });
}

class DistToneConv : public testing::TestWithParam<ConvCase>
{
protected:
    DistToneDesc desc;
};

TEST_P (DistToneConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, DistToneConv,
                          testing::Values (ConvCase{2, 0.5, 600, 1e-9, " 600", true},
                                           ConvCase{1, 0, -1, 0, "-100.0", true}));

} // namespace
} // namespace dist_tone_desc_test
