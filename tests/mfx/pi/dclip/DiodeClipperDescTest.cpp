#include "../DescTestTools.h"
#include "mfx/pi/dclip/DiodeClipperDesc.h"

#include <gtest/gtest.h>

namespace diode_clipper_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::dclip::DiodeClipperDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (DiodeClipperDesc, ParamTable)
{
    const DiodeClipperDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Distortion gain\nDist gain\nGain\nG", "dB", C, 0.1, 1000, nullptr, 0, 0, 1,
                   " +0.0"},
                  {1,
                   "Low-pass filter cutoff frequency\nLPF cutoff frequency\nLPF frequency\nLPF "
                   "freq\nLPF",
                   "Hz", C, 20, 20480, nullptr, 3, 0, 20480, "20480"},
                  {2, "Shape\nShp", "", D, 0, 3, "Sym-H\nAsym-H\nSym-S\nAsym-S", 0, 0, 0, "Sym-H"},
                  {3, "Preclip level\nPreclip lvl\nPreclip\nPCl", "dB", C, 1, 100, nullptr, 0, 0,
                   100, "+40.0"},
              });
}

using DiodeClipperConv = mfx_test::DescConv<DiodeClipperDesc>;

TEST_P (DiodeClipperConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, DiodeClipperConv,
    testing::Values (
        ConvCase{0, 0.5, 10, 1e-11, "+20.0", true}, ConvCase{0, 0, 0.1, 1e-13, "-20.0", true},
        ConvCase{0, 1, 1000, 1e-9, "+60.0", true}, ConvCase{1, 0.5, 640, 1e-9, "  640", true},
        // Preclip: the fifth node, then halfway between the first two.
        ConvCase{3, 0.5, 10, 1e-11, "+20.0", true},
        ConvCase{3, 0.0625, 1.38914, 5e-6, " +2.9", true}, ConvCase{3, 0, 1, 1e-12, " +0.0", true},
        // Shapes at 0, 1/3, 2/3 and 1; between them the nearest.
        ConvCase{2, 1.0 / 3, 1, 0, "Asym-H", true}, ConvCase{2, 2.0 / 3, 2, 0, "Sym-S", true},
        ConvCase{2, 1, 3, 0, "Asym-S", true}, ConvCase{2, 0.16, 0, 0, "Sym-H", false},
        ConvCase{2, 0.17, 1, 0, "Asym-H", false}));

} // namespace
} // namespace diode_clipper_desc_test
