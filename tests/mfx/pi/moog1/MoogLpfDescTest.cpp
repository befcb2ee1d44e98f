#include "../DescTestTools.h"
#include "mfx/pi/moog1/MoogLpfDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace moog_lpf_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::moog1::MoogLpfDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (MoogLpfDesc, ParamTable)
{
    const MoogLpfDesc desc;
    mfx_test::check_param_rows (
        desc, {
                  {0, "Mode\nMo", "", D, 0, 9, "LP4\nLP2\nBP4\nBP2\nHP4\nHP2\nN4\nN2\nN2X\nPK", 0,
                   0, 9, "PK"},
                  {1, "Variant\nVar", "", D, 0, 2, "Standard\nQuantize\nFlip", 0, 0, 0, "Standard"},
                  {2, "Cutoff frequency\nCutoff freq\nCutoff\nFreq\nF", "Hz", C, 20, 20480, nullptr,
                   3, 0, 20480, "20480.0"},
                  {3, "Resonance\nReso\nR", "%", C, 0, 1.5, nullptr, 0, 0, 0.9, " 90.0"},
                  {4, "DC gain compensation\nGain compensation\nGain comp\nGComp\nGC", "%", C, 0, 1,
                   nullptr, 0, 0, 0.5, " 50.0"},
                  {5, "Side chain FM\nSideC FM\nScFM", "", D, 0, 1, "Off\nOn", 0, 0, 0, "Off"},
                  {6, "Side chain FM amplitude\nSide chain FM amp\nSideC FM amp\nScFM amp\nScA",
                   "dB", C, 0, 10, nullptr, 0, 0, 1, " +0.0"},
                  {7, "Self-FM\nSelFM\nSlFM", "", D, 0, 1, "Off\nOn", 0, 0, 1, "On"},
                  {8, "Self-FM amplitude\nSelf-FM amp\nSelFM amp\nSlFM amp\nSlA", "dB", C, 0, 100,
                   nullptr, 0, 0, 100, "+40.0"},
                  {9,
                   "Self-FM low-pass filter frequency\nSelf-FM LPF frequency\nSelf-FM LPF "
                   "freq\nSelFM LP freq\nSelFM freq\nSlFm freq\nSlF",
                   "Hz", C, 20, 20480, nullptr, 3, 0, 20480, "20480"},
              });
}

using MoogLpfConv = mfx_test::DescConv<MoogLpfDesc>;

TEST_P (MoogLpfConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, MoogLpfConv,
    testing::Values (ConvCase{2, 0.5, 640, 1e-9, "  640.0", true},
                     // Resonance: three straight segments.
                     ConvCase{3, 0.6, 0.975, 1e-12, " 97.5", true},
                     ConvCase{3, 0.45, 0.9, 1e-12, " 90.0", true},
                     ConvCase{3, 0.75, 1.05, 1e-12, "105.0", true},
                     // FM amplitudes: linear to 0 dB over the lower half, log above.
                     ConvCase{6, 0.75, 3.16228, 5e-6, "+10.0", true},
                     ConvCase{8, 0.25, 0.5, 1e-15, " -6.0", true},
                     ConvCase{8, 0.75, 10, 1e-11, "+20.0", true}, ConvCase{6, 0, 0, 0, "-∞", true},
                     ConvCase{8, 0, 0, 0, "-∞", true}));

} // namespace
} // namespace moog_lpf_desc_test
