#include "../DescTestTools.h"
#include "mfx/pi/distapf/DistApfDesc.h"

#include <gtest/gtest.h>

namespace dist_apf_desc_test
{
// Tolerances: node values come from one log and one exp in double and the segments are
// straight lines: a few ulps relative, far inside 1e-12 relative.

namespace
{

using mfx::pi::distapf::DistApfDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (DistApfDesc, ParamTable)
{
    const DistApfDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  // Lower-case "db" and no sign in the format.
                  {0, "Gain\nG", "db", C, 1, 1024, nullptr, 0, 0, 1, "  0.0"},
                  {1, "Slew rate limiting\nSlew rate limit\nSlew rate lim\nSlew rate\nSRL", "Hz", C,
                   250, 16000, nullptr, 0, 0, 2000, " 2000"},
                  {2, "Oversampling rate\nOversampling\nOversamp\nOvrspl\nOvrs\nOS", "", D, 0, 1,
                   "×1\n×4", 0, 0, 0, "×1"},
              });
}

using DistApfConv = mfx_test::DescConv<DistApfDesc>;

TEST_P (DistApfConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, DistApfConv,
                          testing::Values (ConvCase{0, 0.5, 32, 1e-11, " 30.1", true},
                                           ConvCase{0, 0.1, 2, 1e-12, "  6.0", true},
                                           ConvCase{0, 1, 1024, 1e-9, " 60.2", true},
                                           // Halfway between 500 and 1000 Hz on a straight segment.
                                           ConvCase{1, 0.25, 750, 1e-9, "  750", true},
                                           ConvCase{1, 0.5, 2000, 1e-9, " 2000", true},
                                           ConvCase{2, 0.4, 0, 0, "×1", false},
                                           ConvCase{2, 0.6, 1, 0, "×4", false}));

} // namespace
} // namespace dist_apf_desc_test
