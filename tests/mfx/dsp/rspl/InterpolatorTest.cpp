/*
 * Tests the fixed-point position helpers and two resamplers, linear and four-point Hermite, first
 * through single-point interpolate calls and then through the interpolate_multi_chn loop.
 * Single-point tests pin down which samples each kernel reads, its impulse length and its reported
 * group delay. The parameterized cases read a ramp where src[i] = i, so output values reveal read
 * positions and the returned count reveals which bound stopped the loop. The remaining tests check
 * the per-sample rate change, a backward-moving position, and that every channel of a multichannel
 * run follows the same positions.
 */
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace interpolator_test
{
namespace
{

using mfx::dsp::rspl::fix_from_double;
using mfx::dsp::rspl::fix_from_int;
using mfx::dsp::rspl::FixPos;
using mfx::dsp::rspl::InterpolatorHermite43;
using mfx::dsp::rspl::InterpolatorInterface;
using mfx::dsp::rspl::InterpolatorLerp;

TEST (FixPos, FloorAndTruncatedFraction)
{
    // One half is FixPos (1) << 31, so the fraction fills the low 32 bits and the integer part
    // sits above them.
    EXPECT_EQ (fix_from_double (2.5), fix_from_int (2) + (FixPos (1) << 31));
    // -0.25 lies in [-1, 0): integer part -1, fraction 0.75.
    EXPECT_EQ (mfx::dsp::rspl::fix_int (fix_from_double (-0.25)), -1);
    EXPECT_EQ (mfx::dsp::rspl::fix_frac (fix_from_double (-0.25)), 0.75f);
    // Masking the integer part -1 with 255 gives 255 and leaves the 0.75 fraction untouched.
    EXPECT_EQ (mfx::dsp::rspl::fix_mask_int (fix_from_double (-0.25), 255),
               fix_from_double (255.75));
}

TEST (InterpolatorLerp, HalfWayBetweenOneAndThreeIsTwo)
{
    const float data[] = {1, 3};
    InterpolatorLerp lerp;
    // The halfway point between 1 and 3 is 2; linear reads two samples and reports zero group
    // delay.
    EXPECT_EQ (lerp.interpolate (data, fix_from_double (0.5)), 2.0f);
    EXPECT_EQ (lerp.get_impulse_len(), 2);
    FixPos gd = -1;
    lerp.get_group_delay (gd);
    EXPECT_EQ (gd, 0);
}

TEST (InterpolatorHermite43, ReadsOneSampleAfterTheIntegerPosition)
{
    const float data[] = {0.3f, -1.7f, 2.9f, 8.1f, -4.4f};
    InterpolatorHermite43 herm;
    // At integer position 0 the result is data[1], so the four-sample window starts at the
    // position and the curve passes through its second point, giving the one-sample delay checked
    // below.
    EXPECT_EQ (herm.interpolate (data, fix_from_int (0)), data[1]);
    EXPECT_EQ (herm.interpolate (data, fix_from_int (1)), data[2]);
    EXPECT_EQ (herm.get_impulse_len(), 4);
    FixPos gd = 0;
    herm.get_group_delay (gd);
    EXPECT_EQ (gd, fix_from_int (1));
}

TEST (InterpolatorHermite43, StraightLineStaysStraight)
{
    // y = 0.5 + 1.25 i: every intermediate term stays below 16, and each of the 10 or so
    // roundings of the formula is at most half an ulp of 16 (2^-20); 2^-16 covers them all.
    std::vector<float> data (8);
    for (int i = 0; i < 8; ++i)
    {
        data[size_t (i)] = 0.5f + 1.25f * float (i);
    }
    InterpolatorHermite43 herm;
    // p runs from 0 to 3.9375 in steps of 1/16, so the window reaches index 6 at most, inside the
    // 8 samples.
    for (double p = 0; p < 4; p += 0.0625)
    {
        const double expected = 0.5 + 1.25 * (p + 1); // One sample of group delay.
        EXPECT_NEAR (herm.interpolate (data.data(), fix_from_double (p)), expected, 1.0 / 65536)
            << p;
    }
}

// interpolate_multi_chn at rate 1 over src[i] = i: each output is its read position, so the
// values tell where the interpolator read and the count tells where it stopped.
struct MultiCase
{
    bool hermite;
    double pos_src;
    int end_dst;
    int end_src;
    int expected_count;
};

class InterpolatorMulti : public testing::TestWithParam<MultiCase>
{
protected:
    // Builds a fresh interpolator of the kind the current case selects, so each case starts from
    // its own state.
    std::unique_ptr<InterpolatorInterface> make() const
    {
        if (GetParam().hermite)
        {
            return std::make_unique<InterpolatorHermite43>();
        }
        return std::make_unique<InterpolatorLerp>();
    }
};

TEST_P (InterpolatorMulti, CopiesAtRateOneAndStopsAtTheBounds)
{
    const MultiCase& c = GetParam();
    std::vector<float> src (64);
    std::iota (src.begin(), src.end(), 0.0f);
    std::vector<float> dst (64, -1.0f);
    const float* const src_arr[] = {src.data()};
    float* const dst_arr[] = {dst.data()};

    auto interp = make();
    interp->set_channel_count (1);
    // Writing starts at dst index 2 and reading at src index 0, with a constant rate of one and no
    // rate change.
    const int count =
        interp->interpolate_multi_chn (dst_arr, src_arr, 2, fix_from_double (c.pos_src), c.end_dst,
                                       0, c.end_src, fix_from_int (1), 0);
    ASSERT_EQ (count, c.expected_count);

    // Integer-valued data and fractions that are multiples of 2^-2: every result is exact.
    const double shift = c.hermite ? 1 : 0;
    for (int k = 0; k < count; ++k)
    {
        EXPECT_EQ (dst[size_t (2 + k)], float (c.pos_src + k + shift)) << k;
    }
    // The -1 sentinels on both sides show that nothing was written outside indices 2 to 2 + count
    // - 1.
    EXPECT_EQ (dst[1], -1.0f);
    EXPECT_EQ (dst[size_t (2 + count)], -1.0f);
}

// Linear at 3.25 with end_src 20: the 16th output at 18.25 reads 18 and 19, and the next would
// need 20. Hermite at 3.5: the 14th output at 16.5 reads 16 to 19. Destination end 12 minus start
// 2 gives 10.
INSTANTIATE_TEST_SUITE_P (
    Bounds, InterpolatorMulti,
    testing::Values (MultiCase{false, 3, 12, 64, 10},    // Stops at end_dst.
                     MultiCase{false, 3.25, 40, 20, 16}, // Windows up to 18..19.
                     MultiCase{false, 3, 40, 20, 16},    // Integer positions: same bound.
                     MultiCase{true, 3, 12, 64, 10},     //
                     MultiCase{true, 3.5, 40, 20, 14},   // Windows up to 16..19.
                     MultiCase{true, 18, 40, 20, 1}));   // The first sample is always written.

TEST (InterpolatorMulti, RateGrowsByTheStepAfterEachSample)
{
    std::vector<float> src (32);
    std::iota (src.begin(), src.end(), 0.0f);
    float dst[5] = {};
    const float* const src_arr[] = {src.data()};
    float* const dst_arr[] = {dst};

    InterpolatorLerp lerp;
    lerp.set_channel_count (1);
    // Source position starts at 2 with rate 1, and the rate grows by 0.25 after each sample: the
    // steps are 1, 1.25, 1.5 and 1.75.
    const int count = lerp.interpolate_multi_chn (dst_arr, src_arr, 0, fix_from_int (2), 5, 0, 32,
                                                  fix_from_int (1), fix_from_double (0.25));
    ASSERT_EQ (count, 5);
    const float expected[] = {2, 3, 4.25f, 5.75f, 7.5f};
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (dst[k], expected[k]) << k;
    }
}

TEST (InterpolatorMulti, PositionBelowTheStartEndsAfterTheFirstSample)
{
    std::vector<float> src (32, 1.0f);
    float dst[8] = {};
    const float* const src_arr[] = {src.data()};
    float* const dst_arr[] = {dst};
    InterpolatorLerp lerp;
    InterpolatorHermite43 herm;
    for (InterpolatorInterface* interp :
         {static_cast<InterpolatorInterface*> (&lerp), static_cast<InterpolatorInterface*> (&herm)})
    {
        interp->set_channel_count (1);
        // Starting at 10 with rate -2, the next position 8 falls below the source start 9, so only
        // one sample is produced.
        EXPECT_EQ (interp->interpolate_multi_chn (dst_arr, src_arr, 0, fix_from_int (10), 8, 9, 32,
                                                  fix_from_int (-2), 0),
                   1);
    }
}

TEST (InterpolatorMulti, EveryChannelFollowsTheSamePositions)
{
    std::vector<float> a (40);
    std::vector<float> b (40);
    for (int i = 0; i < 40; ++i)
    {
        a[size_t (i)] = float ((i * 7) % 11) - 5.0f;
        b[size_t (i)] = float ((i * 5) % 13) * 0.5f;
    }
    InterpolatorLerp lerp;
    InterpolatorHermite43 herm;
    for (InterpolatorInterface* interp :
         {static_cast<InterpolatorInterface*> (&lerp), static_cast<InterpolatorInterface*> (&herm)})
    {
        float d2a[32] = {};
        float d2b[32] = {};
        float d1[32] = {};
        const float* const src2[] = {a.data(), b.data()};
        float* const dst2[] = {d2a, d2b};
        const float* const src1[] = {b.data()};
        float* const dst1[] = {d1};
        const FixPos rate = fix_from_double (1.3);
        const FixPos step = fix_from_double (0.01);

        interp->set_channel_count (2);
        const int n2 = interp->interpolate_multi_chn (dst2, src2, 0, fix_from_double (0.4), 32, 0,
                                                      40, rate, step);
        interp->set_channel_count (1);
        const int n1 = interp->interpolate_multi_chn (dst1, src1, 0, fix_from_double (0.4), 32, 0,
                                                      40, rate, step);
        ASSERT_EQ (n1, n2);
        ASSERT_LT (n1, 32); // The source bound ended it.
        for (int k = 0; k < n1; ++k)
        {
            EXPECT_EQ (d2b[k], d1[k]) << k;
            // After j samples the rate is rate + j * step, so the position at output k is the
            // start plus k * rate plus k(k-1)/2 * step; exact equality needs the loop to advance
            // positions with the same fixed-point arithmetic.
            EXPECT_EQ (d2a[k], interp->interpolate (a.data(), fix_from_double (0.4) + k * rate +
                                                                  FixPos (k * (k - 1) / 2) * step))
                << k;
        }
    }
}

} // namespace
} // namespace interpolator_test
