/*
 * Checks the phase1 Phaser descriptor through the DescTestTools helpers. ParamTable compares every
 * parameter with a row of index, newline-separated names, unit, kind, range, choice labels and a
 * value with its expected text. MapsAndPrints runs each ConvCase, which gives a normalised input,
 * its expected natural value and tolerance, and the text that value prints.
 */
#include "../DescTestTools.h"
#include "mfx/pi/phase1/PhaserDesc.h"

#include <gtest/gtest.h>

#include <vector>

namespace phaser_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::phase1::PhaserDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

// Short aliases so that each parameter row fits on one or two lines.
constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// The rows show three display mappings. Depth is discrete from 0 to 3, labelled 4 to 32, so its
// natural value is an index. The phase offset prints -1 as " -360", a turn in degrees. The
// all-pass delay's top of 0.001 prints as 1000 in "us".
TEST (PhaserDesc, ParamTable)
{
    const PhaserDesc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "S\nSpd\nSpeed", "Hz", C, 0.01, 100, nullptr, 3, 0, 2, "  2.000"},
            {1, "D\nDpt\nDepth", "", D, 0, 3, "4\n8\n16\n32", 0, 0, 0, "4"},
            {2, "F\nFdbk\nFdbk Lvl\nFdbk Level\nFeedback Level", "%", C, 0, 0.995, nullptr, 0, 0,
             0.995, " 99.5"},
            // Fractions of a turn shown in degrees, under the unit "%".
            {3, "C\nCol\nFdbk Col\nFdbk Color\nFeedback Color", "%", C, 0, 1, nullptr, 0, 0, 0.5,
             "180"},
            {4, "M\nMix\nPh Mix\nPhase Mix", "%", C, 0, 1, nullptr, 0, 0, 0.5, " 50.0"},
            {5, "PO\nPh.Ofs\nOffset\nPhase Offset", "%", C, -1, 1, nullptr, 0, 0, -1, " -360"},
            {6, "P\nPh.Set\nPhase Set", "°", C, 0, 1, nullptr, 0, 0, 0.25, " 90"},
            {7, "H\nHold", "", D, 0, 1, "Off\nOn", 0, 0, 1, "On"},
            {8, "F\nFreq\nBPF F\nBPF Freq\nBand-Pass Filter Cutoff Frequency", "Hz", C, 40, 10240,
             nullptr, 3, 0, 640, "   640"},
            {9, "Q\nBPF Q\nBPF Selectivity\nBand-Pass Filter Selectivity", "", C, 0.1, 10, nullptr,
             0, 0, 0.1, " 0.1"},
            {10, "Direction\nDir\nD", "", D, 0, 1, "Down\nUp", 0, 0, 0, "Down"},
            {11, "Mono phase mix\nMono mix\nMono\nM", "", D, 0, 1, "Left\nMixed", 0, 0, 1, "Mixed"},
            {12, "Stereo phase mix\nStereo mix\nStereo\nS", "", D, 0, 2,
             "Spat mix\nSpat sep\nBi-mono", 0, 0, 2, "Bi-mono"},
            // The upper end is the single-precision 0.001.
            {13, "All-pass delay\nAllP delay\nAP delay\nAP dly\nD", "us", C, 0, double (0.001f),
             nullptr, 0, 0, double (0.001f), "1000"},
            {14, "All-pass coefficient\nAll-pass coef\nAllP coef\nAP coef\nC", "", C, -0.5, 0.5,
             nullptr, 0, 0, -0.5, "-0.50"},
        });
}

using PhaserConv = mfx_test::DescConv<PhaserDesc>;

// Each case is checked against the descriptor held by the DescConv fixture.
TEST_P (PhaserConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

// These cases show the maps. Speed at 0.5 gives 1, the geometric middle of 0.01 and 100, and the
// frequency gives sqrt (40 x 10240) = 640. Feedback at 0.5 gives 0.74625, three quarters of its
// 0.995 top, so that map is not linear. Depth at 0.5 gives 3 x 0.5 = 1.5, rounded to 2 ("16"),
// while 0.49 gives 1.47, rounded to 1 ("8").
INSTANTIATE_TEST_SUITE_P (Table, PhaserConv,
                          testing::Values (ConvCase{0, 0.5, 1, 1e-12, "  1.000", true},
                                           ConvCase{2, 0.5, 0.74625, 1e-15, " 74.6", true},
                                           ConvCase{2, 1, 0.995, 1e-15, " 99.5", true},
                                           ConvCase{5, 0, -1, 0, " -360", true},
                                           ConvCase{5, 1, 1, 0, " +360", true},
                                           ConvCase{1, 0.5, 2, 0, "16", false},
                                           ConvCase{1, 0.49, 1, 0, "8", false},
                                           ConvCase{8, 0.5, 640, 1e-9, "   640", true},
                                           ConvCase{3, 0.5, 0.5, 0, "180", true},
                                           ConvCase{13, 1, double (0.001f), 0, "1000", true}));

} // namespace
} // namespace phaser_desc_test
