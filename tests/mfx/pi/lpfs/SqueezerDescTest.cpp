#include "../DescTestTools.h"
#include "mfx/pi/lpfs/SqueezerDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace squeezer_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::lpfs::SqueezerDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (SqueezerDesc, ParamTable)
{
    const SqueezerDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "F\nFreq\nFrequency\nCutoff Frequency", "Hz", C, 20, 20480, nullptr, 3, 1,
                   5120, " 5120"},
                  {1, "R\nReso\nResonance", "%", C, 0, 1, nullptr, 0, 0, 0.25, " 25.0"},
                  {2, "C\nColor", "%", C, 0, 1, nullptr, 0, 0, 0.75, " 75.0"},
                  {3, "D\nDrive", "dB", C, 0.125, 32, nullptr, 0, 0, 4, "+12.0"},
                  {4, "F\nFold\nFoldback", "", D, 0, 2, "Hard\nSoft\nNone", 0, 0, 0, "Hard"},
              });
}

using SqueezerConv = mfx_test::DescConv<SqueezerDesc>;

TEST_P (SqueezerConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, SqueezerConv,
                          testing::Values (ConvCase{3, 0.5, 2, 1e-12, " +6.0", true},
                                           ConvCase{0, 0.5, 640, 1e-9, "  640", true},
                                           ConvCase{4, 0.5, 1, 0, "Soft", true}));

} // namespace
} // namespace squeezer_desc_test
