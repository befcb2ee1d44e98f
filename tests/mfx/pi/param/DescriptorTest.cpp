/*
 * Checks the parameter descriptors that convert between a normalized position in 0..1, a native
 * value and display text. Each ConvCase pairs a factory with one normalized and one native value,
 * and the parameterized NrmToNat and NatToNrm suites build a fresh descriptor for each row through
 * that factory and compare one direction within 1e-12. The plain tests then cover the slot order
 * of TplEnumEvol, range types, categories and limits, name variants that take an index, enum
 * choice lists, and reading and writing text.
 */
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplPan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace descriptor_test
{
namespace
{

using namespace mfx::pi::param;
using Desc = mfx::piapi::ParamDescInterface;
using Factory = std::function<std::unique_ptr<Desc>()>;

// Native range 20..100 maps linearly: 0.25 gives 20 + 0.25 * 80 = 40.
Factory lin_20_100 = [] { return std::make_unique<TplLin> (20, 100, "L", "", 0, "%f"); };
// Normalized values spread over 1..8 and are rounded: 0.5 gives 1 + 0.5 * 7 = 4.5, expected as 5.
// Reading back, 4.4 rounds to 4 and gives (4 - 1) / 7.
Factory int_1_8 = [] { return std::make_unique<TplInt> (1, 8, "I", "", 0, "%.0f"); };
Factory enum_off_on = [] { return std::make_unique<TplEnum> ("Off\nOn", "E", "", 0, "%s"); };
Factory enum_three = [] { return std::make_unique<TplEnum> ("A\nB\nC", "E", "", 0, "%s"); };
Factory enum_one = [] { return std::make_unique<TplEnum> ("Only", "E", "", 0, "%s"); };
// Three fixed choices sit at 0, 0.5 and 1, and the two extra ones fill the gaps, as the tables
// expect: choice 3 at 0.25 and choice 4 at 0.75.
Factory evol_3_5 = []
{ return std::make_unique<TplEnumEvol> (3, "c0\nc1\nc2\nc3\nc4", "V", "", 0, "%s"); };
Factory pan = [] { return std::make_unique<TplPan> ("Pan", 0); };

// One table row: a label for the failure message, a factory so each row gets its own descriptor,
// and the paired normalized and native values.
struct ConvCase
{
    const char* label;
    Factory make;
    double nrm;
    double nat;
};

// Prints a row in the test output, so a failing row can be told apart from others with the same
// label.
std::ostream& operator<< (std::ostream& os, const ConvCase& c)
{
    return os << c.label << " nrm " << c.nrm << " nat " << c.nat;
}

class NrmToNat : public testing::TestWithParam<ConvCase>
{
};

TEST_P (NrmToNat, Converts)
{
    const auto& c = GetParam();
    EXPECT_NEAR (c.make()->conv_nrm_to_nat (c.nrm), c.nat, 1e-12);
}

// Enum rows round to the nearest index: with two choices, 0.49 gives 0 and 0.5 gives 1. A single
// choice gives index 0 at 0.7.
INSTANTIATE_TEST_SUITE_P (
    Table, NrmToNat,
    testing::Values (ConvCase{"lin", lin_20_100, 0.25, 40}, ConvCase{"int", int_1_8, 0.5, 5},
                     ConvCase{"int", int_1_8, 0, 1}, ConvCase{"int", int_1_8, 1, 8},
                     ConvCase{"enum", enum_off_on, 0.49, 0}, ConvCase{"enum", enum_off_on, 0.5, 1},
                     ConvCase{"enum1", enum_one, 0.7, 0}, ConvCase{"evol", evol_3_5, 0, 0},
                     ConvCase{"evol", evol_3_5, 0.25, 3}, ConvCase{"evol", evol_3_5, 0.5, 1},
                     ConvCase{"evol", evol_3_5, 0.75, 4}, ConvCase{"evol", evol_3_5, 1, 2},
                     ConvCase{"evol", evol_3_5, 1.7, 2},  // kept inside the grid
                     ConvCase{"evol", evol_3_5, -0.3, 0}, // kept inside the grid
                     ConvCase{"pan", pan, 0.5, 0}, ConvCase{"pan", pan, 0, -1},
                     ConvCase{"pan", pan, 1, 1}, ConvCase{"pan", pan, 0.125, -0.9375},
                     ConvCase{"pan", pan, 0.21875, -0.5625}, ConvCase{"pan", pan, 0.78125, 0.5625},
                     ConvCase{"pan", pan, 0.875, 0.9375}, ConvCase{"pan", pan, 0.1, -0.95},
                     ConvCase{"pan", pan, 0.9, 0.95}));

class NatToNrm : public testing::TestWithParam<ConvCase>
{
};

TEST_P (NatToNrm, Converts)
{
    const auto& c = GetParam();
    EXPECT_NEAR (c.make()->conv_nat_to_nrm (c.nat), c.nrm, 1e-12);
}

// Native to normalized is not clamped for the linear type: 120 gives (120 - 20) / 80 = 1.25. The
// evolving enum clamps index 9 to its last choice 4 at 0.75, and three plain choices put index 1
// at 1 / 2.
INSTANTIATE_TEST_SUITE_P (
    Table, NatToNrm,
    testing::Values (ConvCase{"lin", lin_20_100, 1.25, 120}, // no clamping
                     ConvCase{"int", int_1_8, 3.0 / 7, 4.4}, ConvCase{"enum", enum_off_on, 1.0, 1},
                     ConvCase{"enum3", enum_three, 0.5, 1},
                     ConvCase{"enum1", enum_one, 0, 0}, // one choice: index 0, no 0/0
                     ConvCase{"evol", evol_3_5, 0, 0}, ConvCase{"evol", evol_3_5, 0.5, 1},
                     ConvCase{"evol", evol_3_5, 1, 2}, ConvCase{"evol", evol_3_5, 0.25, 3},
                     ConvCase{"evol", evol_3_5, 0.75, 4},
                     ConvCase{"evol", evol_3_5, 0.75, 9}, // kept inside the list
                     ConvCase{"pan", pan, 0.125, -0.9375}, ConvCase{"pan", pan, 0.5, 0},
                     ConvCase{"pan", pan, 0.05, -0.975}, ConvCase{"pan", pan, 0.95, 0.975},
                     ConvCase{"pan", pan, 0.8, 0.6375}, ConvCase{"pan", pan, 0.2, -0.6375}));

TEST (TplEnumEvol, GrowingListKeepsEarlierPositions)
{
    // Two fixed choices: 0, 1, then 1/2, 1/4, 3/4, 1/8, 3/8 ...
    const TplEnumEvol d (2, "a\nb\nc\nd\ne\nf\ng", "V", "", 0, "%s");
    const double pos[7] = {0, 1, 0.5, 0.25, 0.75, 0.125, 0.375};
    for (int j = 0; j < 7; ++j)
        EXPECT_DOUBLE_EQ (d.conv_nat_to_nrm (j), pos[j]) << j;
    // Every choice's own position leads back to it.
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (d.conv_nrm_to_nat (pos[j]), j) << j;

    // A five-choice list gives the same positions for the indexes it shares with the longer one,
    // so adding choices leaves the earlier ones in place.
    const TplEnumEvol shorter (2, "a\nb\nc\nd\ne", "V", "", 0, "%s");
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_DOUBLE_EQ (shorter.conv_nat_to_nrm (j), pos[j]) << j;
        EXPECT_EQ (shorter.conv_nrm_to_nat (pos[j]), j) << j;
    }
}

TEST (TplEnumEvol, SlotBeyondTheListTakesItsNeighbour)
{
    // Four choices over two fixed ones: grid of 4 slots; slot 3 (0.75) has no choice of
    // its own and takes the coarser level's choice 2 (0.5).
    const TplEnumEvol d (2, "a\nb\nc\nd", "V", "", 0, "%s");
    // Two fixed choices plus two extra ones need the quarter grid, hence 4 slots.
    EXPECT_EQ (d.get_resolution(), 4);
    EXPECT_EQ (d.conv_nrm_to_nat (0.75), 2);
    EXPECT_EQ (d.conv_nrm_to_nat (0.25), 3);
}

TEST (TplEnumEvol, SingleFixedChoiceDoesNotDivideByZero)
{
    // With one fixed choice there is no gap between fixed positions to divide, and both directions
    // are expected to give 0.
    const TplEnumEvol d (1, "a\nb\nc", "V", "", 0, "%s");
    EXPECT_EQ (d.conv_nrm_to_nat (0.6), 0);
    EXPECT_EQ (d.conv_nat_to_nrm (2), 0);
}

TEST (Descriptor, RangeTypesCategoriesAndLimits)
{
    // Range type reads 0 for the linear and pan descriptors and 1 for the integer and enum ones.
    // Category and flags read back what was set, and an unset category reads 0.
    TplLin lin (20, 100, "L", "Hz", 0, "%f");
    lin.set_categ (3);
    lin.set_flags (1);
    EXPECT_EQ (lin.get_range_type(), 0);
    EXPECT_EQ (lin.get_categ(), 3);
    EXPECT_EQ (lin.get_flags(), 1);
    EXPECT_EQ (lin.get_nat_min(), 20);
    EXPECT_EQ (lin.get_nat_max(), 100);

    const TplInt in (1, 8, "I", "", 0, "%.0f");
    EXPECT_EQ (in.get_range_type(), 1);
    EXPECT_EQ (in.get_categ(), 0);
    const TplEnum en ("Off\nOn", "E", "", 0, "%s");
    EXPECT_EQ (en.get_range_type(), 1);
    // The enum's native maximum is its last index, 1 for two choices.
    EXPECT_EQ (en.get_nat_max(), 1);
    const TplPan pa ("Pan", 0);
    EXPECT_EQ (pa.get_range_type(), 0);
    EXPECT_EQ (pa.get_nat_min(), -1);
    // Pan shows a percent unit for any length asked, here 0 and 1.
    EXPECT_EQ (pa.get_unit (0), "%");
    EXPECT_EQ (pa.get_unit (1), "%");
}

TEST (Descriptor, NameListGetsTheIndexInEveryConversion)
{
    // The name is a newline-separated list of variants, and %d takes the index given to the
    // constructor (2) in every variant. get_name(0) returns the whole list, while a length of 7
    // picks the first variant that fits: V2 polarity is 11 chars, V2 pol is 6.
    const TplLin d (0, 1, "Voice %d polarity\nV%d polarity\nV%d pol\nV%dP", "", 2, "%f");
    EXPECT_EQ (d.get_name (0), "Voice 2 polarity\nV2 polarity\nV2 pol\nV2P");
    EXPECT_EQ (d.get_name (7), "V2 pol");
    // Both %d in one name take the index 7.
    const TplEnum e ("a\nb", "N %d f %d", "", 7, "%s");
    EXPECT_EQ (e.get_name (0), "N 7 f 7");
}

TEST (Descriptor, EnumChoicesKeepAFinalEmptyChoice)
{
    // A trailing newline adds an empty third choice, which formats as [] through the %s format.
    const TplEnum e ("A\nB\n", "E", "", 0, "[%s]");
    EXPECT_EQ (e.get_nbr_choices(), 3);
    EXPECT_EQ (e.conv_nat_to_str (2, 0), "[]");
    EXPECT_EQ (e.conv_nat_to_str (1, 0), "[B]");
}

TEST (Simple, ShowsPercent)
{
    // Simple shows 0..1 as a percent: 0.5 prints as " 50.0". Read text is divided by 100 and then
    // clamped, so 250 gives 1.
    const Simple d ("Mix");
    EXPECT_EQ (d.conv_nat_to_str (0.5, 0), " 50.0");
    EXPECT_EQ (d.get_unit (0), "%");
    EXPECT_EQ (d.get_nat_min(), 0);
    EXPECT_EQ (d.get_nat_max(), 1);
    double v = 0;
    EXPECT_TRUE (d.conv_str_to_nat (v, "25"));
    EXPECT_DOUBLE_EQ (v, 0.25);
    EXPECT_TRUE (d.conv_str_to_nat (v, "250"));
    EXPECT_DOUBLE_EQ (v, 1.0); // clamped
}

TEST (TplInt, TextRoundsAndFailedReadStoresMinimum)
{
    // Text shows the rounded integer (4.6 prints 5), and read values clamp to 1..8. Unreadable
    // text stores the minimum 1 and returns false.
    const TplInt d (1, 8, "I", "", 0, "%.0f");
    EXPECT_EQ (d.conv_nat_to_str (4.6, 0), "5");
    double v = 0;
    EXPECT_TRUE (d.conv_str_to_nat (v, "6"));
    EXPECT_EQ (v, 6);
    EXPECT_TRUE (d.conv_str_to_nat (v, "60"));
    EXPECT_EQ (v, 8);
    v = 4;
    EXPECT_FALSE (d.conv_str_to_nat (v, "many"));
    EXPECT_EQ (v, 1);
}

TEST (TplLin, FailedReadLeavesTheValue)
{
    // Unlike TplInt, a failed read leaves the value as it was. A length of 2 cuts "40.0" to "40".
    const TplLin d (20, 100, "L", "", 0, "%.1f");
    double v = 33;
    EXPECT_FALSE (d.conv_str_to_nat (v, "abc"));
    EXPECT_EQ (v, 33);
    EXPECT_EQ (d.conv_nat_to_str (40, 0), "40.0");
    EXPECT_EQ (d.conv_nat_to_str (40, 2), "40");
}

} // namespace
} // namespace descriptor_test
