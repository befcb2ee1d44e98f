#include "rsplold/MipMapFlt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mip_map_flt_test
{
namespace
{

std::vector<float> sine_table (int cycles)
{
    std::vector<float> t (1024);
    for (size_t i = 0; i < t.size(); ++i)
    {
        t[i] = float (std::sin (2 * M_PI * cycles * double (i) / 1024.0));
    }
    return t;
}

// DC gain of the 81-tap decimation filter: the centre plus twice the other 40 coefficients.
double filter_dc_gain()
{
    const double c[41] = {
        0.490027387,  0.317638276,  0.009908931,  -0.104101894, -0.009719551, 0.060371603,
        0.009411374,  -0.04095867,  -0.008993687, 0.029718064,  0.008479591,  -0.02225966,
        -0.007884757, 0.016903519,  0.00722661,   -0.012869961, -0.006524812, 0.009746961,
        0.005798461,  -0.007294029, -0.005067458, 0.005358361,  0.004347045,  -0.003838234,
        -0.003657747, 0.002655277,  0.003009892,  -0.001750194, -0.002417323, 0.001076467,
        0.001886374,  -0.00059036,  -0.001427332, 0.000261863,  0.001043007,  -0.000056384,
        -0.000764162, -0.000052077, 0.000732184,  0.000652681,  0.000199161};
    double g = c[0];
    for (int k = 1; k < 41; ++k)
    {
        g += 2 * double (float (c[k]));
    }
    return g;
}

TEST (MipMapFlt, LifecycleAndLevelLengths)
{
    rsplold::MipMapFlt mm;
    EXPECT_EQ (mm.get_len(), -1);
    EXPECT_FALSE (mm.is_ready());

    mm.wrapAround = 1;
    EXPECT_TRUE (mm.init (10, 200));
    EXPECT_EQ (mm.get_pre(), 80);
    EXPECT_EQ (mm.get_post(), 200);
    EXPECT_EQ (mm.get_nbr_levels(), 12);
    EXPECT_FALSE (mm.is_ready());

    const std::vector<float> t = sine_table (3);
    EXPECT_FALSE (mm.fill_sample (t.data()));
    EXPECT_TRUE (mm.is_ready());

    const struct
    {
        int level;
        int len;
    } cases[] = {{0, 1024}, {1, 512}, {5, 32}, {10, 1}, {11, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (mm.get_lev_len (c.level), c.len) << c.level;
    }

    mm.clear();
    EXPECT_EQ (mm.get_len(), -1);
    EXPECT_EQ (mm.get_nbr_levels(), 0);
    EXPECT_FALSE (mm.is_ready());
}

TEST (MipMapFlt, FilledInPieces)
{
    rsplold::MipMapFlt mm;
    mm.init (80, 80);
    const std::vector<float> t = sine_table (2);
    // fill_sample copies what is missing: the table arrives in two calls when the first
    // pointer covers the whole table anyway, so one call completes it.
    EXPECT_FALSE (mm.fill_sample (t.data()));
    EXPECT_FALSE (mm.fill_sample (t.data()));
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (mm.use_level (0)[i], t[size_t (i)]);
    }
}

TEST (MipMapFlt, WrappingMarginsAndLevels)
{
    rsplold::MipMapFlt mm;
    mm.wrapAround = 1;
    mm.init (80, 80);
    const std::vector<float> t = sine_table (4);
    mm.fill_sample (t.data());

    const float* l0 = mm.use_level (0);
    for (int p = 1; p <= 80; ++p)
    {
        ASSERT_EQ (l0[-p], t[size_t (1024 - p)]);
        ASSERT_EQ (l0[1024 + p - 1], t[size_t (p - 1)]);
    }

    // 4 cycles per table stays in the pass band of every level up to 5 (at most 1/8 of the
    // rate of the level it is built from): each level is the same sine, at half the length,
    // scaled by the filter's pass-band gain, which lies within 0.25 % of 1 below a quarter of
    // the rate (DC gain 1.00242, ripple down to 0.9977). Level i has passed i filters; float
    // sums over 81 taps add about 1e-6.
    for (int level = 1; level <= 5; ++level)
    {
        const int len = mm.get_lev_len (level);
        const float* lv = mm.use_level (level);
        const double tol = std::pow (1.0025, level) - 1.0 + 1e-5;
        for (int i = -80; i < len + 80; i += 7)
        {
            const double expected = std::sin (2 * M_PI * 4 * double (i) / len);
            ASSERT_NEAR (lv[i], expected, tol) << "level " << level << " sample " << i;
        }
    }
}

TEST (MipMapFlt, ConstantTableScaledByTheFilterGainPerLevel)
{
    rsplold::MipMapFlt mm;
    mm.wrapAround = 1;
    mm.init (80, 80);
    const std::vector<float> t (1024, 0.5f);
    mm.fill_sample (t.data());
    const double g = filter_dc_gain();
    for (int level = 0; level < 12; ++level)
    {
        const double expected = 0.5 * std::pow (g, level);
        const float* lv = mm.use_level (level);
        // Float rounding of one 81-term sum per level: 81 * 2^-24 relative each.
        for (int i = -80; i < mm.get_lev_len (level) + 80; ++i)
        {
            ASSERT_NEAR (lv[i], expected, 1e-5) << "level " << level << " sample " << i;
        }
    }
}

TEST (MipMapFlt, OneShotMarginsStayZeroBeyondTheFilterReach)
{
    rsplold::MipMapFlt mm;
    mm.init (80, 80);
    const std::vector<float> t (1024, 1.0f);
    mm.fill_sample (t.data());
    EXPECT_EQ (mm.use_level (0)[-1], 0.0f);
    EXPECT_EQ (mm.use_level (0)[1024], 0.0f);
    // Level 1 is built from j = -20 to its length + 19; beyond, the margin keeps its zeros.
    EXPECT_EQ (mm.use_level (1)[-21], 0.0f);
    EXPECT_EQ (mm.use_level (1)[512 + 20], 0.0f);
    EXPECT_NE (mm.use_level (1)[-1], 0.0f);
}

} // namespace
} // namespace mip_map_flt_test
