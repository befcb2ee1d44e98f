/*
 * Checks the mapping classes that shape how a normalized 0..1 position spreads over a native
 * range, both alone and wrapped in TplMapped descriptors. The MappedDesc table builds each
 * descriptor through a factory and checks both directions, with a tolerance that grows with the
 * native magnitude. Other tests cover the range checks made at construction, the sign of the
 * bipolar centre and clamping. MapPiecewiseLinLog gets its own tests: its node list is built by
 * config, then set_first_node with add_node, or set_log_curve, before any lookup.
 */
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/MapSq.h"
#include "mfx/pi/param/TplMapped.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ratio>
#include <stdexcept>
#include <string>

namespace map_test
{
namespace
{

using namespace mfx::pi::param;
using Ratio995 = std::ratio<995, 1000>;
using RatioHalf = std::ratio<1, 2>;
using Sat = MapSat<Ratio995, RatioHalf>;
using SatBip = MapSatBipolar<Ratio995, RatioHalf>;

using Factory = std::function<std::unique_ptr<mfx::piapi::ParamDescInterface>()>;

// Returns a factory that holds the range by value, so each call builds a new descriptor with map
// type MP over mi..ma.
template <class MP> Factory mapped (double mi, double ma)
{
    return [=]() { return std::make_unique<TplMapped<MP>> (mi, ma, "P", "", 0, 0, "%f"); };
}

// One table row: a normalized position and the native value it must map to, checked in both
// directions.
struct MapCase
{
    const char* label;
    Factory make;
    double nrm;
    double nat;
};

std::ostream& operator<< (std::ostream& os, const MapCase& c)
{
    return os << c.label << " @ " << c.nrm;
}

class MappedDesc : public testing::TestWithParam<MapCase>
{
};

TEST_P (MappedDesc, ConvertsBothWays)
{
    const auto& c = GetParam();
    const auto desc = c.make();
    // Tolerance is relative for large native values (20480 allows about 2e-5) and an absolute 1e-9
    // below 1.
    EXPECT_NEAR (desc->conv_nrm_to_nat (c.nrm), c.nat, 1e-9 * std::max (1.0, std::fabs (c.nat)));
    EXPECT_NEAR (desc->conv_nat_to_nrm (c.nat), c.nrm, 1e-9);
    EXPECT_EQ (desc->get_range_type(), 0);
}

// The log rows meet at the geometric mean: sqrt(20 * 20480) = 640 at 0.5. The S rows fit 2 * x^2
// over the lower half, mirrored above: 0.25 gives 0.125 of the span 20, so 12.5. The square row
// gives 1 + 0.5^2 * 4 = 2. The ratio rows fall from the maximum 4 at 0 to 1 at the centre and to
// the minimum 1/16 at 1.
INSTANTIATE_TEST_SUITE_P (
    Table, MappedDesc,
    testing::Values (MapCase{"log", mapped<MapLog> (20, 20480), 0, 20},
                     MapCase{"log", mapped<MapLog> (20, 20480), 1, 20480},
                     MapCase{"log", mapped<MapLog> (20, 20480), 0.5, 640},
                     MapCase{"pseudolog", mapped<MapPseudoLog> (0, 10), 0, 0},
                     MapCase{"pseudolog", mapped<MapPseudoLog> (0, 10), 1, 10},
                     MapCase{"pseudolog", mapped<MapPseudoLog> (0, 10), 0.5,
                             (std::exp (4.0) - 1) / (std::exp (8.0) - 1) * 10},
                     MapCase{"sat", mapped<Sat> (0, 0.995), 0, 0},
                     MapCase{"sat", mapped<Sat> (0, 0.995), 1, 0.995},
                     MapCase{"sat", mapped<Sat> (0, 0.995), 0.5, 1.4925 - 0.74625},
                     MapCase{"satbip", mapped<SatBip> (-0.995, 0.995), 0, -0.995},
                     MapCase{"satbip", mapped<SatBip> (-0.995, 0.995), 0.5, 0},
                     MapCase{"satbip", mapped<SatBip> (-0.995, 0.995), 1, 0.995},
                     MapCase{"s", mapped<MapS<0>> (10, 30), 0.5, 20},
                     MapCase{"s", mapped<MapS<0>> (10, 30), 0.25, 12.5},
                     MapCase{"s", mapped<MapS<0>> (10, 30), 0.75, 27.5},
                     MapCase{"sq", mapped<MapSq<0>> (1, 5), 0.5, 2},
                     MapCase{"ratio", mapped<MapRatio> (1.0 / 16, 4), 0, 4},
                     MapCase{"ratio", mapped<MapRatio> (1.0 / 16, 4), 0.5, 1},
                     MapCase{"ratio", mapped<MapRatio> (1.0 / 16, 4), 1, 1.0 / 16}));

TEST (MapSatBipolar, CentreIsPositiveZero)
{
    const SatBip map;
    // The centre must be +0 rather than -0. EXPECT_EQ cannot tell the two apart, hence the signbit
    // check.
    const double v = map.conv_norm_to_nat (0.5);
    EXPECT_EQ (v, 0.0);
    EXPECT_FALSE (std::signbit (v));
}

TEST (TplMapped, ClampsOnlyTheNativeSide)
{
    // Normalized inputs outside 0..1 are clamped to the native limits, while a native value above
    // the range gives a normalized value above 1.
    TplMapped<MapLog> desc (20, 20480, "Freq", "Hz", 0, 0, "%.0f");
    EXPECT_DOUBLE_EQ (desc.conv_nrm_to_nat (1.5), 20480);
    EXPECT_DOUBLE_EQ (desc.conv_nrm_to_nat (-1), 20);
    EXPECT_GT (desc.conv_nat_to_nrm (40960), 1.0);
}

// A builder that must throw std::range_error, and the exact text its what() must return.
struct RangeCase
{
    const char* label;
    std::function<void()> build;
    const char* message;
};

class MapRangeError : public testing::TestWithParam<RangeCase>
{
};

TEST_P (MapRangeError, ThrowsWithItsText)
{
    try
    {
        // Any other exception type escapes the catch below, and gtest reports the test as failed.
        GetParam().build();
        FAIL() << "no exception";
    }
    catch (const std::range_error& e)
    {
        EXPECT_STREQ (e.what(), GetParam().message);
    }
}

// The saturating maps accept only the range matching their ratio parameters. A maximum of 1 or a
// minimum of 0.1 throws, and so does a bipolar range that is asymmetric or reaches ±1.
INSTANTIATE_TEST_SUITE_P (
    Table, MapRangeError,
    testing::Values (RangeCase{"sat max", [] { TplMapped<Sat> d (0, 1, "x", "", 0, 0, "%f"); },
                               "MapSat: invalid range"},
                     RangeCase{"sat min",
                               [] { TplMapped<Sat> d (0.1, 0.995, "x", "", 0, 0, "%f"); },
                               "MapSat: invalid range"},
                     RangeCase{"bip asym",
                               [] { TplMapped<SatBip> d (-0.9, 0.995, "x", "", 0, 0, "%f"); },
                               "ParamMapFdbk: invalid range"},
                     RangeCase{"bip max", [] { TplMapped<SatBip> d (-1, 1, "x", "", 0, 0, "%f"); },
                               "ParamMapFdbk: invalid range"}));

TEST (MapSat, AcceptsItsExactRange)
{
    // The extra parentheses keep the commas of the constructor call out of the macro's argument
    // list.
    EXPECT_NO_THROW ((TplMapped<Sat> (0, 0.995, "x", "", 0, 0, "%f")));
    EXPECT_NO_THROW ((TplMapped<SatBip> (-0.995, 0.995, "x", "", 0, 0, "%f")));
}

TEST (MapPiecewiseLinLog, PlaceholderNeverRemains)
{
    MapPiecewiseLinLog map;
    // After set_first_node and one linear node ending at (1, 10), the list holds exactly one
    // entry, and the first node becomes the start of that segment: 0.5 gives 2 + 0.5 * 8 = 6.
    map.config (0, 10);
    map.set_first_node (2);
    map.add_node (1, 10, false);
    ASSERT_EQ (map.use_nodes().size(), 1u);
    EXPECT_DOUBLE_EQ (map.conv_norm_to_nat (0), 2);
    EXPECT_DOUBLE_EQ (map.conv_norm_to_nat (0.5), 6);
    EXPECT_DOUBLE_EQ (map.conv_nat_to_norm (6), 0.5);
}

TEST (MapPiecewiseLinLog, GlobalLevelCurve)
{
    MapPiecewiseLinLog map;
    map.config (1e-7, 1);
    map.set_first_node (1e-7);
    // Log segments interpolate the exponent: 0.75..1 spans 1e-4..1, so 1e-2 sits half way, at
    // 0.875.
    map.add_node (0.75, 1e-4, true);
    map.add_node (1, 1, true);
    ASSERT_EQ (map.use_nodes().size(), 2u);
    EXPECT_NEAR (map.conv_norm_to_nat (0), 1e-7, 1e-20);
    EXPECT_NEAR (map.conv_norm_to_nat (0.75), 1e-4, 1e-16);
    EXPECT_NEAR (map.conv_norm_to_nat (1), 1, 1e-12);
    // -110 dB sits half way along the first segment.
    EXPECT_NEAR (map.conv_norm_to_nat (0.375), std::pow (10, -5.5), 1e-15);
    EXPECT_NEAR (map.conv_nat_to_norm (1e-2), 0.875, 1e-12);
    EXPECT_NEAR (map.conv_nat_to_norm (1e-4), 0.75, 1e-12);
}

TEST (MapPiecewiseLinLog, AsDescriptorWithDecibelText)
{
    // Display type 4 prints 20 * log10 of the native value: 1e-4 gives -80.0, 1e-7 gives -140.0
    // and 1 gives +0.0. Reading "-20" gives 0.1, which is three of the four decades up the last
    // segment, so 0.75 + 0.25 * 0.75 = 0.9375.
    TplMapped<MapPiecewiseLinLog> desc (1e-7, 1, "Global level\nLevel", "dB", 4, 0, "%+.1f");
    auto& map = desc.use_mapper();
    map.set_first_node (1e-7);
    map.add_node (0.75, 1e-4, true);
    map.add_node (1, 1, true);
    EXPECT_EQ (desc.conv_nat_to_str (desc.conv_nrm_to_nat (0.75), 0), "-80.0");
    EXPECT_EQ (desc.conv_nat_to_str (desc.conv_nrm_to_nat (0), 0), "-140.0");
    EXPECT_EQ (desc.conv_nat_to_str (desc.conv_nrm_to_nat (1), 0), "+0.0");
    EXPECT_DOUBLE_EQ (desc.conv_nrm_to_nat (1.2), 1); // clamped
    double nat = 0;
    EXPECT_TRUE (desc.conv_str_to_nat (nat, "-20"));
    EXPECT_NEAR (desc.conv_nat_to_nrm (nat), 0.9375, 1e-12);
}

TEST (MapPiecewiseLinLog, NegativeLogSegment)
{
    MapPiecewiseLinLog map;
    map.config (-100, -1);
    map.set_first_node (-1);
    // The log step works on magnitudes: half way from -1 to -100 gives -10.
    map.add_node (1, -100, true);
    EXPECT_NEAR (map.conv_norm_to_nat (0.5), -10, 1e-12);
    // A falling curve is searched downwards.
    EXPECT_NEAR (map.conv_nat_to_norm (-10), 0.5, 1e-12);
}

TEST (MapPiecewiseLinLog, LogCurveFromZero)
{
    MapPiecewiseLinLog map;
    map.config (0, 1);
    // Seven nodes with ratio 2 from a zero minimum: each node's native end doubles, the last
    // reaches 1, and each node takes 1/7 of the normalized span. The segments are linear, so the
    // middle of the first gives 1/128, and 0.75, half way from 0.5 to 1, sits at 6.5 / 7.
    map.set_log_curve (7, 2);
    const auto& nodes = map.use_nodes();
    ASSERT_EQ (nodes.size(), 7u);
    const double expected[7] = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 0.25, 0.5, 1};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_NEAR (nodes[std::size_t (i)].nrm_end, (i + 1) / 7.0, 1e-12) << i;
        EXPECT_NEAR (nodes[std::size_t (i)].nat_end, expected[i], 1e-12) << i;
        EXPECT_FALSE (nodes[std::size_t (i)].log_flag);
    }
    EXPECT_DOUBLE_EQ (nodes[0].nat_beg, 0);
    EXPECT_NEAR (map.conv_norm_to_nat (0.5 / 7), 1.0 / 128, 1e-12);
    EXPECT_NEAR (map.conv_nat_to_norm (0.75), 6.5 / 7, 1e-12);
}

TEST (MapPiecewiseLinLog, LogCurveFromNonZero)
{
    MapPiecewiseLinLog map;
    map.config (10, 1000);
    // With a non-zero minimum the checked ends fit geometric spacing: two of the four nodes reach
    // 10 * (1000 / 10)^(2/4) = 100.
    map.set_log_curve (4, 2);
    const auto& nodes = map.use_nodes();
    ASSERT_EQ (nodes.size(), 4u);
    EXPECT_NEAR (nodes[0].nat_beg, 10, 1e-12);
    EXPECT_NEAR (nodes[1].nat_end, 100, 1e-9);
    EXPECT_NEAR (nodes[3].nat_end, 1000, 1e-9);
}

TEST (MapPiecewiseLinLog, LookupsOutsideTheSpanStayInTheList)
{
    MapPiecewiseLinLog map;
    map.config (0, 1);
    // Before any node is added, a lookup returns 0 instead of failing.
    EXPECT_DOUBLE_EQ (map.conv_norm_to_nat (0.5), 0); // no node yet
    map.set_log_curve (4, 2);
    // Inputs outside 0..1 or outside the native span must still give finite results.
    EXPECT_TRUE (std::isfinite (map.conv_norm_to_nat (1.5)));
    EXPECT_TRUE (std::isfinite (map.conv_nat_to_norm (5)));
    EXPECT_TRUE (std::isfinite (map.conv_nat_to_norm (-5)));
}

} // namespace
} // namespace map_test
