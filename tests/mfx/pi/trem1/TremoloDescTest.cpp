#include "../DescTestTools.h"
#include "mfx/pi/trem1/TremoloDesc.h"

#include <gtest/gtest.h>

namespace tremolo_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::trem1::TremoloDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;

TEST (TremoloDesc, ParamTable)
{
    const TremoloDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Speed\nSpd", "Hz", C, 0.5, 50, nullptr, 2, 0, 7, " 7.000"},
                  {1, "Amount\nAmt", "%", C, 0, 10, nullptr, 0, 0, 10, "1000.0"},
                  {2, "Waveform\nWF", "", ParamRow::Disc, 0, 4,
                   "Sine\nSquare\nTriangle\nSaw Up\nSaw Down", 0, 0, 0, "Sine"},
                  {3, "Gain Staturation\nGain Sat\nGSat", "%", C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
                  {4, "Bias", "%", C, -1, 1, nullptr, 0, 0, -1, "-100.0"},
              });
}

using TremoloConv = mfx_test::DescConv<TremoloDesc>;

TEST_P (TremoloConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, TremoloConv,
    testing::Values (
        // The effect's start values, set as normalised values.
        ConvCase{0, 0.45, 6.4, 1e-12, " 6.400", true},
        ConvCase{1, 0.31, 0.30997, 5e-6, "  31.0", true}, ConvCase{3, 0.75, 0.75, 0, " 75.0", true},
        ConvCase{4, 0.5, 0, 0, "  +0.0", true},
        // The knob defaults.
        ConvCase{0, 0.5, 7, 1e-12, " 7.000", true}, ConvCase{1, 1, 10, 1e-12, "1000.0", true},
        // Waveform: nearest of five choices.
        ConvCase{2, 1, 4, 0, "Saw Down", true}, ConvCase{2, 0.6, 2, 0, "Triangle", false},
        ConvCase{2, 0.5, 2, 0, "Triangle", true}, ConvCase{2, 0.1, 0, 0, "Sine", false}));

} // namespace
} // namespace tremolo_desc_test
