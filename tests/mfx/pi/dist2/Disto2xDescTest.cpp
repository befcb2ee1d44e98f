/*
 * Checks the parameter table of the two-stage distortion against expected rows and conversions.
 * Four global parameters come first. Each stage's five rows follow, built from name templates with
 * the stage number substituted; stage 1 starts at index 4 and stage 2 at 9. The mix, density and
 * threshold rows close the table at 14 to 17. The distortion-type parameter places its 30 types at
 * dyadic positions, so exact equality is checked both ways for each type; in-between points go to
 * the nearest placed type.
 */
#include "../DescTestTools.h"
#include "mfx/pi/dist2/Disto2xDesc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace disto2x_desc_test
{
// Tolerances: a map goes through one log and one exp in double, a relative error of a few
// ulps times the exponent (below 20): 1e-12 relative covers it. A figure quoted with fewer
// digits is compared to half a unit of its last digit.

namespace
{

using mfx::pi::dist2::Disto2xDesc;
using mfx_test::ConvCase;
using mfx_test::ParamRow;

constexpr auto C = ParamRow::Cont;
constexpr auto D = ParamRow::Disc;

// Type names in index order; the index, not the list order, fixes each type's normalised position
// through type_pos.
constexpr const char* types = "Arcsinh\nAsym 1\nProg 1\nProg 2\nProg 3\nSudden\nHardclip\n"
                              "Puncher 1\nPuncher 2\nPuncher 3\nOvershoot\nBitcrush\nSlew rate\n"
                              "Lopsided\nPorridge\nSmartE 1\nSmartE 2\nAttract\nRandWalk\nSq "
                              "Root\nBelt\nBad mood\nBounce\nLight 1\nLight 2\nLight 3\nTanh\n"
                              "Tanh+lin\nBreak\nAsym 2";

// Normalised position of each type, by index.
constexpr double type_pos[30] = {0,         1,         1 / 2.0,   1 / 4.0,   3 / 4.0,   1 / 8.0,
                                 3 / 8.0,   5 / 8.0,   7 / 8.0,   1 / 16.0,  3 / 16.0,  5 / 16.0,
                                 7 / 16.0,  9 / 16.0,  11 / 16.0, 13 / 16.0, 15 / 16.0, 1 / 32.0,
                                 3 / 32.0,  5 / 32.0,  7 / 32.0,  9 / 32.0,  11 / 32.0, 13 / 32.0,
                                 15 / 32.0, 17 / 32.0, 19 / 32.0, 21 / 32.0, 23 / 32.0, 25 / 32.0};

/** The name list of a stage parameter with its number filled in. */
std::string stage_names (const char* list, int stage)
{
    // Each '#' becomes the single digit '0' + stage, so only stages 0 to 9 come out right.
    std::string out;
    for (const char* p = list; *p != '\0'; ++p)
    {
        if (p[0] == '#')
            out += char ('0' + stage);
        else
            out += *p;
    }
    return out;
}

class Disto2xDescTest : public testing::Test
{
protected:
    // Builds the five rows of one stage, starting at parameter index b, in the order HPF, bias,
    // type, gain and LPF.
    std::vector<ParamRow> stage_rows (int stage, int b)
    {
        // '#' stands for the stage number.
        const char* lists[5] = {
            "Stage # input high-pass filter cutoff frequency\nStage # input HPF frequency\nStage "
            "# HPF cutoff frequency\nStage # HPF frequency\nStage # HPF freq\nStage # HPF\nS# "
            "HPF",
            "Stage # bias\nS# bias",
            "Stage # distortion type\nStage # disto type\nStage # type\nS# type",
            "Stage # distortion gain\nStage # gain\nS# gain",
            "Stage # output low-pass filter cutoff frequency\nStage # output LPF "
            "frequency\nStage # LPF cutoff frequency\nStage # LPF frequency\nStage # LPF "
            "freq\nStage # LPF\nS# LPF"};
        for (const char* l : lists)
            names_.push_back (stage_names (l, stage));
        // Index of the first of the five names just appended, since earlier calls have already
        // filled names_.
        const auto n = names_.size() - 5;
        return {
            {b, names_[n].c_str(), "Hz", C, 3, 3000, nullptr, 3, 0, 30, "  30"},
            {b + 1, names_[n + 1].c_str(), "%", C, -1, 1, nullptr, 0, 0, -0.25, " -25.0"},
            {b + 2, names_[n + 2].c_str(), "", D, 0, 29, types, 0, 0, 0, "Arcsinh"},
            {b + 3, names_[n + 3].c_str(), "dB", C, 0.1, 1000, nullptr, 0, 0, 1, " +0.0"},
            {b + 4, names_[n + 4].c_str(), "Hz", C, 20, 20480, nullptr, 3, 0, 20480, "20480"},
        };
    }

    Disto2xDesc desc;
    std::deque<std::string> names_; // the rows point into it; a deque never moves them
};

TEST_F (Disto2xDescTest, ParamTable)
{
    std::vector<ParamRow> rows = {
        {0, "Crossover frequency\nCrossover freq\nCrossover\nXover", "Hz", C, 5, 20480, nullptr, 3,
         0, 30, "   30"},
        {1, "Input low-pass filter cutoff frequency\nInput LPF frequency\nLPF freq\nLPF", "Hz", C,
         20, 20480, nullptr, 3, 0, 20480, "20480"},
        {2, "Attack gain modifier\nAttack gain mod\nAttack gain\nAtk gain\nAtk G", "dB", C, 0.0625,
         16, nullptr, 0, 0, 16, "+24.1"},
        {3, "Sustain gain modifier\nSustain gain mod\nSustain gain\nSus gain\nSus G", "dB", C,
         0.0625, 16, nullptr, 0, 0, 0.0625, "-24.1"},
    };
    // Stage 1 takes indices 4 to 8 and stage 2 takes 9 to 13, which the tail then continues from
    // 14.
    for (const auto& r : stage_rows (1, 4))
        rows.push_back (r);
    for (const auto& r : stage_rows (2, 9))
        rows.push_back (r);
    const std::vector<ParamRow> tail = {
        {14, "Stage 1-2 mix\nS12 mix", "%", C, 0, 1, nullptr, 0, 0, 1, "100.0"},
        {15, "Low band mix\nLow mix\nL mix", "%", C, 0, 1, nullptr, 0, 0, 0, "  0.0"},
        {16, "Density\nDens", "%", C, 0, 1, nullptr, 0, 0, 1, "100.0"},
        {17, "Threshold\nThresh\nThr", "dB", C, 0, 1, nullptr, 0, 0, 0, "-∞"},
    };
    rows.insert (rows.end(), tail.begin(), tail.end());
    mfx_test::check_param_rows (desc, rows);
}

TEST_F (Disto2xDescTest, EachStageNamesItsOwnNumber)
{
    for (int stage = 1; stage <= 2; ++stage)
    {
        const int base =
            (stage == 1) ? Disto2xDesc::Param_S1_HPF_FREQ : Disto2xDesc::Param_S2_HPF_FREQ;
        const char own = char ('0' + stage);
        // The other stage's digit: stage 1 gives '2' and stage 2 gives '1'.
        const char other = char ('0' + 3 - stage);
        for (int k = 0; k < Disto2xDesc::StageParam_NBR_ELT; ++k)
        {
            for (const auto& v :
                 mfx_test::split_list (desc.get_param_info (0, base + k).get_name (0)))
            {
                EXPECT_NE (v.find (own), std::string::npos) << v;
                EXPECT_EQ (v.find (other), std::string::npos) << v;
                EXPECT_EQ (v.find ('%'), std::string::npos) << v;
            }
        }
    }
    // A limit of 100 returns the full first name; a limit of 7 only admits "S2 LPF", six
    // characters long, the last form of parameter 13.
    EXPECT_EQ (desc.get_param_info (0, 4).get_name (100),
               "Stage 1 input high-pass filter cutoff frequency");
    EXPECT_EQ (desc.get_param_info (0, 13).get_name (7), "S2 LPF");
}

TEST_F (Disto2xDescTest, EveryTypeSitsAtItsPosition)
{
    const auto names = mfx_test::split_list (types);
    for (int index : {Disto2xDesc::Param_S1_TYPE, Disto2xDesc::Param_S2_TYPE})
    {
        const auto& p = desc.get_param_info (0, index);
        for (int t = 0; t < 30; ++t)
        {
            // Exact comparisons in both directions, for both stage type parameters, plus the
            // printed name for each type.
            EXPECT_EQ (p.conv_nat_to_nrm (t), type_pos[t]) << names[std::size_t (t)];
            EXPECT_EQ (p.conv_nrm_to_nat (type_pos[t]), t) << names[std::size_t (t)];
            EXPECT_EQ (p.conv_nat_to_str (t, 0), names[std::size_t (t)]);
        }
    }
}

using Disto2xConv = mfx_test::DescConv<Disto2xDesc>;

TEST_P (Disto2xConv, MapsAndPrints)
{
    mfx_test::check_conv (desc, GetParam());
}

// Index 6 is stage 1's type and 11 is stage 2's. 27/32 (0.84375) lies between 13/16 (type 15) and
// 7/8 (type 8) and gives 15; 31/32 gives 16, and 29/32 gives 16 rather than 8. At the low end the
// midpoint of 0 and 1/32 is 0.015625, so 0.015 gives 0 and 0.016 gives 17. For the crossover, sqrt
// (5 x 20480) = 320; for attack gain, sqrt (0.0625 x 16) = 1, which prints as +0.0 dB.
INSTANTIATE_TEST_SUITE_P (
    Table, Disto2xConv,
    testing::Values (
        // Stage types on the grid of 32nds; points past the list's end fall to the later-made
        // neighbour.
        ConvCase{6, 0.5, 2, 0, "Prog 1", true}, ConvCase{6, 0.8125, 15, 0, "SmartE 1", true},
        ConvCase{6, 0.84375, 15, 0, "SmartE 1", false},
        ConvCase{6, 0.96875, 16, 0, "SmartE 2", false}, ConvCase{6, 1, 1, 0, "Asym 1", true},
        ConvCase{11, 0.5, 2, 0, "Prog 1", true}, ConvCase{11, 0.84375, 15, 0, "SmartE 1", false},
        ConvCase{11, 0.90625, 16, 0, "SmartE 2", false},
        ConvCase{11, 0.015, 0, 0, "Arcsinh", false}, ConvCase{11, 0.016, 17, 0, "Attract", false},
        // Crossover: the geometric mean of 5 Hz and 20480 Hz.
        ConvCase{0, 0.5, 320, 1e-9, "  320", true}, ConvCase{2, 0.5, 1, 1e-12, " +0.0", true},
        // S-curve mix, square-law pseudo-log threshold.
        ConvCase{14, 0.25, 0.125, 1e-15, " 12.5", true},
        ConvCase{15, 0.75, 0.875, 1e-15, " 87.5", true},
        ConvCase{17, 0.5, 0.0179862, 5e-8, "-34.9", true}, ConvCase{17, 1, 1, 1e-12, " +0.0", true},
        ConvCase{16, 0.5, 0.5, 0, " 50.0", true}));

} // namespace
} // namespace disto2x_desc_test
