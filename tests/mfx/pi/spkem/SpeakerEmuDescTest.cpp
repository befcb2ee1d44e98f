#include "../DescTestTools.h"
#include "mfx/pi/spkem/SpeakerEmuDesc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace speaker_emu_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::spkem::SpeakerEmuDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

TEST (SpeakerEmuDesc, ParamTable)
{
    const SpeakerEmuDesc desc;
    // The effect's two level start values, powers of ten in single precision.
    const double mid_lvl = double (std::pow (10.0f, 0.35f));
    const double treble_lvl = double (std::pow (10.0f, -1.65f));
    mfx_test::check_param_rows (
        desc, {
                  {0, "Type", "", D, 0, 2, "0\n1A\n1B", 0, 0, 0, "0"},
                  {1, "Mid level\nMid lvl\nM Lvl", "dB", C, 1, 4, nullptr, 0, 0, mid_lvl, " +7.0"},
                  {2, "Mid frequency\nMid freq\nM freq", "Hz", C, 1500, 3000, nullptr, 3, 0, 1700,
                   "1700"},
                  {3, "Treble level\nTreble lvl\nT Lvl", "dB", C, 0.001, 0.1, nullptr, 0, 0,
                   treble_lvl, "-33.0"},
                  {4, "Treble frequency\nTreble freq\nT freq", "Hz", C, 4000, 8000, nullptr, 3, 0,
                   6500, "6500"},
                  {5, "Comb level\nComb lvl\nC Lvl", "%", C, 0, 0.5, nullptr, 0, 0, 0.125, "12.5"},
                  {6, "Channels\nChn", "", D, 0, 2, "All\nLeft\nRight", 0, 0, 2, "Right"},
              });
}

using SpeakerEmuConv = mfx_test::DescConv<SpeakerEmuDesc>;

TEST_P (SpeakerEmuConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (Table, SpeakerEmuConv,
                          testing::Values (ConvCase{5, 1, 0.5, 0, "50.0", true},
                                           ConvCase{1, 0.5, 2, 1e-12, " +6.0", true}));

} // namespace
} // namespace speaker_emu_desc_test
