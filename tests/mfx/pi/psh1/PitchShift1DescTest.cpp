#include "../DescTestTools.h"
#include "mfx/pi/psh1/PitchShift1Desc.h"

#include <gtest/gtest.h>

#include <vector>

namespace pitch_shift1_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::psh1::PitchShift1Desc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (PitchShift1Desc, ParamTable)
{
    const PitchShift1Desc desc;
    mfx_test::check_param_rows (
        desc, {
                  // One octave each way, shown in semitones.
                  {0, "Pitch\nPtch\nP", "%", C, -1, 1, nullptr, 0, 0, -1, "-12.00"},
                  {1, "Window duration\nWin duration\nWin dur\nW dur\nWD", "ms", C, 0.01, 0.32,
                   nullptr, 0, 0, 0.01, " 10.0"},
              });
}

using PitchShift1Conv = mfx_test::DescConv<PitchShift1Desc>;

TEST_P (PitchShift1Conv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, PitchShift1Conv,
                          testing::Values (ConvCase{0, 0, -1, 0, "-12.00", true},
                                           ConvCase{0, 1, 1, 0, "+12.00", true},
                                           ConvCase{0, 0.5, 0, 0, " +0.00", true},
                                           ConvCase{1, 0.2, 0.02, 1e-15, " 20.0", true}));

} // namespace
} // namespace pitch_shift1_desc_test
