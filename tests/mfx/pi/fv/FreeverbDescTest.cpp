#include "../DescTestTools.h"
#include "mfx/pi/fv/FreeverbDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace freeverb_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::fv::FreeverbDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (FreeverbDesc, ParamTable)
{
    const FreeverbDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Reflectivity\nReflect\nRf", "%", C, 0, 0.995, nullptr, 0, 0, 0.995, " 99.5"},
                  {1, "Damping\nDamp\nD", "%", C, 0, 0.995, nullptr, 0, 0, 0, "  0.0"},
                  {2, "Level Wet\nLvl Wet\nWet\nWL", "dB", C, 0, 4, nullptr, 0, 0, 1, " +0.0"},
                  {3, "Level Dry\nLvl Dry\nDry\nDL", "dB", C, 0, 1, nullptr, 0, 0, 1, " +0.0"},
                  {4, "Width\nW", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
                  {5, "Mode\nM", "", D, 0, 1, "Normal\nFreeze", 0, 0, 0, "Normal"},
                  {6, "Low Cut\nLow C\nLC", "Hz", C, 20, 4000, nullptr, 3, 0, 20, "   20"},
                  {7, "High Cut\nHigh C\nHC", "Hz", C, 500, 20000, nullptr, 3, 0, 20000, "20000"},
              });
}

using FreeverbConv = mfx_test::DescConv<FreeverbDesc>;

TEST_P (FreeverbConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, FreeverbConv,
                          testing::Values (ConvCase{0, 1, 0.995, 1e-15, " 99.5", true},
                                           ConvCase{0, 0.8, 0.91846, 5e-6, " 91.8", true},
                                           ConvCase{5, 0.49, 0, 0, "Normal", false},
                                           ConvCase{5, 0.5, 1, 0, "Freeze", false},
                                           ConvCase{2, 0.8, 0.8065, 5e-5, " -1.9", true},
                                           ConvCase{3, 0, 0, 0, "-∞", true}));

} // namespace
} // namespace freeverb_desc_test
