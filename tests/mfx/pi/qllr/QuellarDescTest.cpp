/*
 * Checks the effect's parameter descriptions: the names, units and natural range of the global
 * level (index 0) and the eight band levels (indices 1 to 8), and the mapping between normalised
 * values, natural gains and printed text, both ways and at the ends.
 */
#include "mfx/pi/qllr/QuellarDesc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quellar_desc_test
{
namespace
{

using mfx::pi::qllr::QuellarDesc;

// get_name (0) returns every variant joined by newlines, longest first; a positive argument picks
// the longest variant that fits in that many characters, so 3 gives "B3L" and 100 gives the full
// name.
TEST (QuellarDesc, NamesAndUnits)
{
    const QuellarDesc desc;
    const auto& glob = desc.get_param_info (0, 0);
    EXPECT_EQ (glob.get_name (0), "Global level\nGlob level\nGlob lvl\nGLvl");
    EXPECT_EQ (glob.get_unit (0), "dB");

    const auto& band2 = desc.get_param_info (0, 3);
    EXPECT_EQ (band2.get_name (0), "Band 250-500 level\nLevel 250-500\nLvl 250-500\n250-500\nB3L");
    EXPECT_EQ (band2.get_name (3), "B3L");
    EXPECT_EQ (band2.get_name (100), "Band 250-500 level");

    const char* shortest[8] = {"B1L", "B2L", "B3L", "B4L", "B5L", "B6L", "B7L", "B8L"};
    const char* longest[8] = {"Band 20-125 level", "Band 125-250 level", "Band 250-500 level",
                              "Band 500-1k level", "Band 1k-2k level",   "Band 2k-4k level",
                              "Band 4k-8k level",  "Band 8k-20k level"};
    for (int b = 0; b < 8; ++b)
    {
        const auto& p = desc.get_param_info (0, b + 1);
        EXPECT_EQ (p.get_name (3), shortest[b]) << b;
        EXPECT_EQ (p.get_name (100), longest[b]) << b;
        EXPECT_EQ (p.get_unit (0), "dB");
        EXPECT_EQ (p.get_nat_min(), 0);
        EXPECT_EQ (p.get_nat_max(), 16);
    }
}

// One table row: the parameter index, a normalised value, the natural gain it must map to and the
// text printed for that gain.
struct LevelCase
{
    int index;
    double nrm;
    double nat;
    const char* text;
};

std::ostream& operator<< (std::ostream& os, const LevelCase& c)
{
    return os << "param " << c.index << " nrm " << c.nrm;
}

class QuellarDescLevel : public testing::TestWithParam<LevelCase>
{
protected:
    QuellarDesc desc;
};

TEST_P (QuellarDescLevel, MapsAndPrints)
{
    const auto& c = GetParam();
    const auto& p = desc.get_param_info (0, c.index);
    const double nat = p.conv_nrm_to_nat (c.nrm);
    // The tolerance is relative because the natural values in the table span 1e-7 to 16.
    EXPECT_NEAR (nat, c.nat, c.nat * 1e-12);
    EXPECT_EQ (p.conv_nat_to_str (nat, 0), c.text);
    EXPECT_NEAR (p.conv_nat_to_nrm (c.nat), c.nrm, 1e-12);
}

// Band level: 0.125 maps to 1/512 and 0.25 to 1/256, so the first quarter is linear; from 0.25 up
// it is logarithmic, from 1/256 to 16 (a factor of 4096), so the midpoint 0.625 lands on 1/256 x
// sqrt (4096) = 0.25, or -12.0 dB.
INSTANTIATE_TEST_SUITE_P (
    Table, QuellarDescLevel,
    testing::Values (LevelCase{1, 0.25, 1.0 / 256, " -48.2"}, LevelCase{1, 1, 16, " +24.1"},
                     LevelCase{8, 0.25, 1.0 / 256, " -48.2"}, LevelCase{0, 0.75, 1e-4, " -80.0"},
                     LevelCase{0, 1, 1, "  +0.0"}, LevelCase{0, 0, 1e-7, "-140.0"},
                     LevelCase{0, 0.5, 1e-5, "-100.0"},
                     LevelCase{4, 0.125, 1.0 / 512, " -54.2"}, // the linear first quarter
                     LevelCase{4, 0.625, 0.25, " -12.0"}));    // half way up the log part

// The band level's linear part reaches exactly zero at both ends, and conv_nat_to_nrm clamps
// values outside 0 to 16 to the ends of the normalised range.
TEST (QuellarDesc, BandLevelEnds)
{
    const QuellarDesc desc;
    const auto& p = desc.get_param_info (0, 5);
    EXPECT_EQ (p.conv_nrm_to_nat (0), 0);
    EXPECT_EQ (p.conv_nat_to_nrm (0), 0);
    EXPECT_EQ (p.conv_nat_to_nrm (16), 1);
    EXPECT_EQ (p.conv_nat_to_nrm (17), 1);
    EXPECT_EQ (p.conv_nat_to_nrm (1e6), 1);
    EXPECT_EQ (p.conv_nat_to_nrm (-1), 0);
}

} // namespace
} // namespace quellar_desc_test
