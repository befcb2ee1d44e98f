/*
 * Checks the DistoPwm2 parameter descriptor in two ways. A table test compares every parameter row
 * against the expected names, unit, kind, range, labels and default. A parameterised test feeds
 * single conversion cases through check_conv, each giving a parameter index, a normalised value,
 * the expected native value, its tolerance and the expected printed text.
 */
#include "../DescTestTools.h"
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"

#include <gtest/gtest.h>

namespace disto_pwm2_desc_test
{
// Tolerances: node values come from one log and one exp in double and the segments are
// straight lines: a few ulps relative, far inside 1e-12 relative.

namespace
{

using mfx::pi::distpwm2::DistoPwm2Desc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

// One-letter aliases for the row kind keep each table row on one or two lines.
constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// Shared by the four pulse-type rows. Their native range 0 to 4 indexes these five labels, so
// default 4 prints "Saw" and default 2 prints "Cycle".
constexpr const char* pulses = "Rect\nRamp\nCycle\nSine\nSaw";

// Rows are listed by index 0 to 17, and within each name string the names run from longest to
// shortest. The default column is native, so the frequency default 2000 prints as " 2000.0" in a
// fixed-width field.
TEST (DistoPwm2Desc, ParamTable)
{
    const DistoPwm2Desc desc;
    mfx_test::check_param_rows (
        desc,
        {
            {0, "Pre-filter\nFilter\nFlt", "", D, 0, 2, "Weak\nMild\nStrong", 0, 0, 1, "Mild"},
            {1, "Detection method\nDetection\nDetect\nDet", "", D, 0, 1, "0-X\nPeak", 0, 0, 0,
             "0-X"},
            {2, "Detection threshold\nThreshold\nThresh\nThr", "dB", C, 0.000001, 0.0001, nullptr,
             0, 0, 0.0001, " -80"},
            {3, "Density\nDens", "%", C, 0, 1, nullptr, 0, 0, 1, "100.0"},
            {4, "Sustain level\nSustain lvl\nSustain\nSust\nSus", "dB", C, 0, 1, nullptr, 0, 0, 0,
             "-∞"},
            {5, "Gate level\nGate lvl\nGate\nGat", "dB", C, 0.0001, 0.1, nullptr, 0, 0, 0.0001,
             " -80.0"},
            {6, "Standard pulse type\nStd pulse T\nStd pulse\nStPT", "", D, 0, 4, pulses, 0, 0, 0,
             "Rect"},
            {7, "Standard level\nStd level\nStd lvl\nStL", "dB", C, 0, 1, nullptr, 0, 0, 1,
             " +0.0"},
            {8, "Standard pulse frequency\nStd pulse freq\nStd P freq\nStd PF\nStPF", "Hz", C, 20,
             20480, nullptr, 0, 0, 2000, " 2000.0"},
            {9, "Double pulse type\nDbl pulse T\nDbl pulse\nDbPT", "", D, 0, 4, pulses, 0, 0, 4,
             "Saw"},
            {10, "Double level\nDbl level\nDbl lvl\nDbL", "dB", C, 0, 1, nullptr, 0, 0, 0, "-∞"},
            {11, "Double pulse frequency\nDbl pulse freq\nDbl P freq\nDbl PF\nDbPF", "Hz", C, 20,
             20480, nullptr, 0, 0, 20, "   20.0"},
            {12, "Sub 1 pulse type\nSub1 pulse T\nSub1 pulse\nS1PT", "", D, 0, 4, pulses, 0, 0, 2,
             "Cycle"},
            {13, "Sub 1 level\nSub1 level\nSub1 lvl\nS1L", "dB", C, 0, 1, nullptr, 0, 0, 0.5,
             " -6.0"},
            {14, "Sub 1 pulse frequency\nSub1 pulse freq\nSub1 P freq\nSub1 PF\nS1PF", "Hz", C, 20,
             20480, nullptr, 0, 0, 20480, "20480.0"},
            {15, "Sub 2 pulse type\nSub2 pulse T\nSub2 pulse\nS2PT", "", D, 0, 4, pulses, 0, 0, 3,
             "Sine"},
            {16, "Sub 2 level\nSub2 level\nSub2 lvl\nS2L", "dB", C, 0, 1, nullptr, 0, 0, 0.25,
             "-12.0"},
            {17, "Sub 2 pulse frequency\nSub2 pulse freq\nSub2 P freq\nSub2 PF\nS2PF", "Hz", C, 20,
             20480, nullptr, 0, 0, 440, "  440.0"},
        });
}

using DistoPwm2Conv = mfx_test::DescConv<DistoPwm2Desc>;

// Each ConvCase below becomes its own test instance, so a failing case is reported by itself.
TEST_P (DistoPwm2Conv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

INSTANTIATE_TEST_SUITE_P (
    Table, DistoPwm2Conv,
    testing::Values (
        // Sustain: halfway along the first straight segment, and 0 at the bottom.
        ConvCase{4, 1.0 / 14, 1.0 / 128, 1e-15, "-42.1", true}, ConvCase{4, 0, 0, 0, "-∞", true},
        ConvCase{4, 2.0 / 7, 1.0 / 32, 1e-15, "-30.1", true},
        ConvCase{4, 1, 1, 1e-15, " +0.0", true}, ConvCase{2, 0.5, 0.00001, 1e-17, "-100", true},
        ConvCase{5, 0.5, 0.00316228, 5e-9, " -50.0", true},
        // Square-law voice level.
        ConvCase{7, 0.5, 0.25, 0, "-12.0", true}, ConvCase{16, 0, 0, 0, "-∞", true},
        ConvCase{8, 0.5, 640, 1e-9, "  640.0", true}, ConvCase{9, 0.5, 2, 0, "Cycle", true},
        ConvCase{0, 0.5, 1, 0, "Mild", true}));

} // namespace
} // namespace disto_pwm2_desc_test
