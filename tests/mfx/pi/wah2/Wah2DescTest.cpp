#include "../DescTestTools.h"
#include "mfx/pi/wah2/Wah2Desc.h"

#include <gtest/gtest.h>

#include <vector>

namespace wah2_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::wah2::Wah2Desc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (Wah2Desc, ParamTable)
{
    const Wah2Desc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Position\nPos", "%", C, 0, 1, nullptr, 0, 1, 0.5, " 50.0"},
                  {1, "Type", "", D, 0, 5, "GCB-95\nV-847\nOriginal\nMcCoy\nVocal\nExtreme", 0, 0,
                   0, "GCB-95"},
              });
}

class Wah2Conv : public testing::TestWithParam<ConvCase>
{
protected:
    Wah2Desc desc;
};

TEST_P (Wah2Conv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, Wah2Conv,
                          testing::Values (ConvCase{1, 0, 0, 0, "GCB-95", true},
                                           ConvCase{1, 0.1, 1, 0, "V-847", false},
                                           ConvCase{1, 0.5, 3, 0, "McCoy", false},
                                           ConvCase{1, 0.9, 5, 0, "Extreme", false},
                                           ConvCase{1, 1, 5, 0, "Extreme", true}));

} // namespace
} // namespace wah2_desc_test
