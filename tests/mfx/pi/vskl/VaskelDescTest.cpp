/*
 * Checks the Vaskel descriptor's table: a global level at index 0 and three parameters for each of
 * eight notches, with their names, units, categories, maps and printed values. Every test builds
 * its own descriptor, and the map checks run as one parameterised suite over (index, normalised,
 * native) triples.
 */
#include "mfx/pi/vskl/VaskelDesc.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaskel_desc_test
{
namespace
{

using mfx::pi::vskl::VaskelDesc;

TEST (VaskelDesc, NotchesAreNamedFromOne)
{
    const VaskelDesc desc;
    // With 0 as the length, get_name returns every name variant, longest first, joined by
    // newlines.
    EXPECT_EQ (desc.get_param_info (0, 0).get_name (0), "Global level\nGlob level\nGlob lvl\nGLvl");
    EXPECT_EQ (desc.get_param_info (0, 0).get_unit (0), "dB");

    // Notch i owns indices 1 + 3 i (frequency), 2 + 3 i (selectivity) and 3 + 3 i (level), and its
    // name counts from i + 1.
    for (int i = 0; i < 8; ++i)
    {
        const std::string n = std::to_string (i + 1);
        const auto& freq = desc.get_param_info (0, 1 + 3 * i);
        const auto& sel = desc.get_param_info (0, 2 + 3 * i);
        const auto& lvl = desc.get_param_info (0, 3 + 3 * i);
        EXPECT_EQ (freq.get_name (0), "Notch " + n + " frequency\nNotch " + n + " freq\nN " + n +
                                          " freq\nN" + n + "F");
        EXPECT_EQ (sel.get_name (0),
                   "Notch " + n + " selectivity\nNotch " + n + " Q\nN " + n + " Q\nN" + n + "Q");
        EXPECT_EQ (lvl.get_name (0),
                   "Notch " + n + " level\nNotch " + n + " lvl\nN " + n + " lvl\nN" + n + "L");
        EXPECT_EQ (freq.get_unit (0), "Hz");
        EXPECT_EQ (sel.get_unit (0), "");
        EXPECT_EQ (lvl.get_unit (0), "dB");
        EXPECT_EQ (freq.get_categ(), mfx::piapi::ParamDescInterface::Categ_FREQ_HZ);
        EXPECT_EQ (sel.get_categ(), mfx::piapi::ParamDescInterface::Categ_UNDEFINED);
    }
}

struct MapCase
{
    int index;
    double nrm;
    double nat;
};

// Lets gtest print a failing case by its index and normalised value.
std::ostream& operator<< (std::ostream& os, const MapCase& c)
{
    return os << "param " << c.index << " nrm " << c.nrm;
}

class VaskelDescMap : public testing::TestWithParam<MapCase>
{
protected:
    VaskelDesc desc;
};

TEST_P (VaskelDescMap, MapsBothWays)
{
    const auto& c = GetParam();
    const auto& p = desc.get_param_info (0, c.index);
    // The maps work in double precision: a few units of the last place of the result.
    EXPECT_NEAR (p.conv_nrm_to_nat (c.nrm), c.nat, 1e-12 * (1 + c.nat));
    EXPECT_NEAR (p.conv_nat_to_nrm (c.nat), c.nrm, 1e-12);
}

// For frequency, 0, 0.5 and 1 give 20, 640 and 20480, the geometric middle of a 1024-fold range.
// For selectivity, 1/3 gives 0.125 * 512^(1/3) = 1. Indices 22 and 24 are notch 8's frequency and
// level, which share notch 1's maps.
INSTANTIATE_TEST_SUITE_P (
    Ranges, VaskelDescMap,
    testing::Values (MapCase{0, 0, 1e-7}, MapCase{0, 0.75, 1e-4}, MapCase{0, 1, 1},
                     MapCase{1, 0, 20}, MapCase{1, 0.5, 640}, MapCase{1, 1, 20480},
                     MapCase{22, 0.5, 640}, MapCase{2, 0, 0.125}, MapCase{2, 1, 64},
                     MapCase{2, 1.0 / 3, 1}, MapCase{3, 0, 0}, MapCase{3, 0.125, 1.0 / 512},
                     MapCase{3, 0.25, 1.0 / 256}, MapCase{3, 1, 16}, MapCase{24, 1, 16}));

TEST (VaskelDesc, ValueTexts)
{
    const VaskelDesc desc;
    EXPECT_EQ (desc.get_param_info (0, 1).conv_nat_to_str (640, 0), "  640.0");
    EXPECT_EQ (desc.get_param_info (0, 2).conv_nat_to_str (1, 0), " 1.00");
    EXPECT_EQ (desc.get_param_info (0, 3).conv_nat_to_str (1, 0), "  +0.0");
    // For the level in dB, 20 log10 (1e-4) = -80.
    EXPECT_EQ (desc.get_param_info (0, 0).conv_nat_to_str (1e-4, 0), " -80.0");
}

} // namespace
} // namespace vaskel_desc_test
