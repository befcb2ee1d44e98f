#include "mfx/pi/cdsp/ShaperSwitch.h"

#include "mfx/pi/cdsp/InertiaStage.h"
#include "mfx/pi/cdsp/RandomGlideStage.h"

#include "../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace shaper_switch_test
{
namespace
{

struct SwitchCase
{
    int type;
    float x;
    float y;
};

class ShaperSwitchMap : public testing::TestWithParam<SwitchCase>
{
};

// Closed-form and bit types on exact values: each result is exact in float.
TEST_P (ShaperSwitchMap, MapsExactly)
{
    const SwitchCase c = GetParam();
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_sample_freq (44100);
    sw.set_type (c.type);
    // Padded to a group of four; the other lanes carry the same input.
    float src[4] = {c.x, c.x, c.x, c.x};
    float dst[4] = {};
    sw.process_block (dst, src, 1);
    EXPECT_EQ (dst[0], c.y) << "type " << c.type << " x " << c.x;
}

INSTANTIATE_TEST_SUITE_P (
    Types, ShaperSwitchMap,
    testing::Values (
        // Nine levels, ties to even: 0.375 * 4 = 1.5 rounds to 2.
        SwitchCase{11, 0.3f, 0.25f}, SwitchCase{11, 0.4f, 0.5f}, SwitchCase{11, 0.375f, 0.5f},
        SwitchCase{11, -7.0f, -1.0f},
        // Mantissa cleared.
        SwitchCase{24, 3.0f, 2.0f}, SwitchCase{24, -0.7f, -0.5f},
        // Square root on the bits.
        SwitchCase{18, 4.0f, 2.0f}, SwitchCase{18, -4.0f, -2.0f}, SwitchCase{18, 1.0f, 1.0f},
        SwitchCase{18, 0.0f, 0.0f},
        // Halved exponent; type 20 also flips the sign on odd exponent fields (127 for 1.5).
        SwitchCase{19, 1.5f, 0.75f}, SwitchCase{19, 3.0f, 1.5f}, SwitchCase{20, 1.5f, -0.75f},
        SwitchCase{20, 3.0f, 1.5f}, SwitchCase{19, 0.0f, 0.0f},
        // Mantissa square and bend of 1.5 (fraction 0.5).
        SwitchCase{22, 1.5f, 1.25f}, SwitchCase{23, 1.5f, 1.080078125f},
        // Hard clip.
        SwitchCase{6, 2.0f, 1.0f}, SwitchCase{6, -3.0f, -1.0f}, SwitchCase{6, 0.5f, 0.5f},
        // Outside 0 .. 28 the input is copied.
        SwitchCase{-1, 0.7f, 0.7f}, SwitchCase{29, -0.3f, -0.3f}, SwitchCase{1000, 5.0f, 5.0f}));

TEST (ShaperSwitch, ReciprocalEstimateTypes)
{
    // Types 4 and 5 use the hardware reciprocal estimate (relative error <= 1.5 * 2^-12); the
    // outputs' relative sensitivity to it is at most 1 (type 4) and 2 (type 5): within 1e-3.
    struct Case
    {
        int type;
        float x;
        double y;
    };
    const Case cases[] = {
        {4, 1.0f, 0.5}, {4, -3.0f, -0.75}, {5, 0.25f, 0.25}, {5, 2.0f, 0.875}, {5, -1.0f, -0.75}};
    mfx::pi::cdsp::ShaperSwitch sw;
    for (const auto& c : cases)
    {
        sw.set_type (c.type);
        float src[4] = {c.x, 0, 0, 0};
        float dst[4];
        sw.process_block (dst, src, 1);
        EXPECT_NEAR (dst[0], c.y, 1e-3) << c.type << " " << c.x;
    }
}

TEST (ShaperSwitch, Type1AsymmetricCurve)
{
    // c = clamp (x + 0.2, -1, 1); (c < 0 ? c + c^2 / 2 : c - c^9 / 9) - 0.2.
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_type (1);
    float src[4] = {-0.6f, 0.8f, 5.0f, -5.0f};
    float dst[4];
    sw.process_block (dst, src, 4);
    const double c0 = -0.4;
    EXPECT_NEAR (dst[0], c0 + c0 * c0 / 2 - 0.2, 1e-6);
    EXPECT_NEAR (dst[1], 1.0 - 1.0 / 9 - 0.2, 1e-6);
    EXPECT_NEAR (dst[2], 1.0 - 1.0 / 9 - 0.2, 1e-6);
    EXPECT_NEAR (dst[3], -1.0 + 0.5 - 0.2, 1e-6);
}

TEST (ShaperSwitch, EveryTypeStaysFiniteInPlace)
{
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_sample_freq (48000);
    std::vector<float> buf (67 + 1);
    for (int type = 0; type < mfx::pi::cdsp::ShaperSwitch::nbr_types; ++type)
    {
        sw.set_type (type);
        sw.clear_buffers();
        for (int blk = 0; blk < 20; ++blk)
        {
            for (size_t i = 0; i < buf.size(); ++i)
            {
                buf[i] = float (30.0 * std::sin (0.01 * double (blk * 67 + int (i))));
            }
            sw.process_block (buf.data(), buf.data(), 67);
            for (int i = 0; i < 67; ++i)
            {
                ASSERT_TRUE (std::isfinite (buf[size_t (i)])) << "type " << type << " at " << i;
            }
        }
    }
}

TEST (ShaperSwitch, NoAllocationWhileProcessing)
{
    if (! mfx_test::AllocationCounter::is_available())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    mfx::pi::cdsp::ShaperSwitch sw;
    std::vector<float> buf (64, 0.3f);
    const mfx_test::AllocationCounter counter;
    for (int type = -1; type <= mfx::pi::cdsp::ShaperSwitch::nbr_types; ++type)
    {
        sw.set_type (type);
        sw.process_block (buf.data(), buf.data(), 64);
    }
    EXPECT_EQ (counter.get_count(), 0);
}

TEST (ShaperSwitch, TableTypesDoNothingOnEmptyBlocks)
{
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_type (25);
    float src[4] = {1, 2, 3, 4};
    float dst[4] = {9, 9, 9, 9};
    sw.process_block (dst, src, 0);
    EXPECT_EQ (dst[0], 9.0f);
}

TEST (ShaperSwitch, ClearStartsTheStagesFromSilence)
{
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_type (17);
    std::vector<float> buf (256, 3.0f);
    sw.process_block (buf.data(), buf.data(), 256);
    ASSERT_NE (sw.glide.out, 0.0f);
    sw.clear_buffers();
    EXPECT_EQ (sw.glide.out, 0.0f);
    EXPECT_EQ (sw.glide.seg_len, 1);
    EXPECT_EQ (sw.glide.count, 0);

    // The glide stage cleared on its own keeps its level.
    mfx::pi::cdsp::RandomGlideStage glide;
    glide.out = 0.25f;
    glide.clear_buffers();
    EXPECT_EQ (glide.out, 0.25f);
}

TEST (RandomGlideStage, SegmentsLastFiveTo77SamplesAt44100)
{
    mfx::pi::cdsp::RandomGlideStage glide;
    glide.set_sample_freq (44100);
    glide.clear_buffers();
    int lo = 1000;
    int hi = 0;
    float x = 0.5f;
    float y = 0.0f;
    for (int i = 0; i < 200000; ++i)
    {
        glide.process_block (&y, &x, 1);
        if (glide.count == 0)
        {
            lo = std::min (lo, glide.seg_len);
            hi = std::max (hi, glide.seg_len);
        }
    }
    // The length is ceil (2^v fs / 2300) with v the centred sum of four 16-bit draws over
    // 2^16, in [-2, 2): 4.79 .. 76.7 samples at 44.1 kHz.
    EXPECT_GE (lo, 5);
    EXPECT_LE (hi, 77);
    EXPECT_LT (lo, 15);
    EXPECT_GT (hi, 50);
    // A constant input is reached exactly at the end of a segment (up to float sums).
    EXPECT_NEAR (y, 0.5f, 1e-4f);
}

TEST (InertiaStage, FollowsRiseCoastsAfterPeakWithinMargin)
{
    mfx::pi::cdsp::InertiaStage st;
    st.set_sample_freq (44100);
    std::vector<float> x (2000);
    for (size_t i = 0; i < x.size(); ++i)
    {
        // Rises faster and faster to 100 over 500 samples (so the coasting guess always stays
        // below the input), then falls back.
        x[i] =
            (i < 500) ? 0.0004f * float (i * i) : std::max (0.0f, 100.0f - float (i - 500) * 0.2f);
    }
    std::vector<float> y (x.size());
    st.process_block (y.data(), x.data(), int (x.size()));
    for (size_t i = 0; i < 500; ++i)
    {
        ASSERT_EQ (y[i], x[i]) << i;
    }
    // Past the peak the output keeps rising briefly, then falls.
    EXPECT_GT (y[501], y[499]);
    const size_t top = size_t (std::max_element (y.begin(), y.end()) - y.begin());
    EXPECT_GT (top, 500u);
    EXPECT_LT (y[1500], y[top]);
    for (size_t i = 0; i < y.size(); ++i)
    {
        ASSERT_LE (y[i], x[i] + 20.0f + 1e-3f) << i;
    }
}

} // namespace
} // namespace shaper_switch_test
