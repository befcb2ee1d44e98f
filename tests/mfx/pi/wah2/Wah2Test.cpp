/*
 * Tests the Wah2 effect through the shared effect rig. The tests check that its saturator clamps,
 * stays linear and is monotonic, and that the output of every model stays within the clipper's
 * bounds under loud noise and a moving position. They also check how position and type reach the
 * resonator coefficients: position 1 leaves the base coefficients, position 0 adds the feedback
 * term, a type change applies from the next block, and a position change glides. The last test
 * spot-checks the built-in model table.
 */
#include "../EffectRig.h"

#include "mfx/pi/wah2/Wah2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wah2_test
{
namespace
{

using mfx::pi::wah2::Wah2;
using mfx::pi::wah2::Wah2Desc;
using mfx_test::EffectRig;

TEST (Wah2, SaturatorBoundsAndLinearRange)
{
    // Across this span the saturator returns its input bit for bit.
    for (float h : {-0.72f, -0.3f, 0.0f, 0.5f, 0.8f})
        EXPECT_EQ (Wah2::saturate (h), h);
    EXPECT_FLOAT_EQ (Wah2::saturate (1.2f), 1.0f);
    EXPECT_FLOAT_EQ (Wah2::saturate (100.0f), 1.0f);
    // The lower bound of -0.92 is already reached at -1.12.
    EXPECT_FLOAT_EQ (Wah2::saturate (-1.12f), -0.92f);
    EXPECT_EQ (Wah2::saturate (-5.0f), -0.92f);
    // Monotonic between the bounds.
    float prev = Wah2::saturate (-1.3f);
    // The 1e-6 slack accepts float rounding between neighbouring steps, 0.001 apart.
    for (float h = -1.3f; h < 1.3f; h += 0.001f)
    {
        const float s = Wah2::saturate (h);
        ASSERT_GE (s, prev - 1e-6f) << h;
        prev = s;
    }
}

class Wah2Levels : public testing::TestWithParam<int>
{
};

TEST_P (Wah2Levels, OutputStaysWithinTheClipperBounds)
{
    EffectRig<Wah2> rig;
    rig.reset (44100);
    rig.queue_param_nat (Wah2Desc::Param_TYPE, GetParam());
    for (int b = 0; b < 40; ++b)
    {
        // Position cycles through 0, 0.25, 0.5, 0.75 and 1, so the coefficients keep moving while
        // the input is loud.
        rig.queue_param (Wah2Desc::Param_POS, float (b % 5) * 0.25f);
        // The left channel has an amplitude of 8, far past both clipper bounds. Each block uses
        // new seeds.
        const auto out = rig.process ({mfx_test::make_noise (256, unsigned (b), 8.0f),
                                       mfx_test::make_noise (256, unsigned (b + 99), 1.0f)},
                                      256);
        for (const auto& chn : out)
            for (float x : chn)
            {
                ASSERT_LE (x, 1.0f);
                ASSERT_GE (x, -0.92f);
            }
    }
    EXPECT_EQ (rig.fx->get_model(), GetParam());
    EXPECT_EQ (rig.alloc_count, 0);
}

// Range leaves out its upper end, so models 0 to nbr_models - 1 are each run once.
INSTANTIATE_TEST_SUITE_P (Models, Wah2Levels, testing::Range (0, Wah2::nbr_models));

TEST (Wah2, PositionOneRemovesTheFeedbackTerm)
{
    EffectRig<Wah2> rig;
    rig.reset (48000);
    rig.queue_param_nat (Wah2Desc::Param_POS, 1.0);
    rig.run_block (64);
    auto r = rig.fx->use_resonator();
    // At position 1 the working coefficients equal the base ones exactly.
    EXPECT_EQ (r.a0, r.base0);
    EXPECT_EQ (r.a1, r.base1);
    EXPECT_EQ (r.a2, r.base2);

    rig.queue_param_nat (Wah2Desc::Param_POS, 0.0);
    // Eight blocks of 64 are 512 samples, which passes the 480 samples of a 10 ms glide at 48 kHz.
    rig.run_silence (64 * 8);
    r = rig.fx->use_resonator();
    // t = ((0.0342 - 0.261) + 1.15) = 0.9232 at position 0; float rounding of the sums only.
    const float t = 0.9232f;
    EXPECT_NEAR (r.a1, r.base1 + t * r.d1, 1e-5f * std::abs (r.d1) + 1e-6f);
    EXPECT_NEAR (r.a2, r.base2 + t * r.d2, 1e-5f * std::abs (r.d2) + 1e-6f);
    // g scales by the reciprocal of a0.
    EXPECT_FLOAT_EQ (r.g * r.a0, 1.0f);
}

TEST (Wah2, TypeActsAtTheNextBlock)
{
    // Reference: model 3 from the start.
    EffectRig<Wah2> ref;
    ref.reset (44100);
    ref.queue_param_nat (Wah2Desc::Param_TYPE, 3);
    ref.run_block (64);

    EffectRig<Wah2> rig;
    rig.reset (44100);
    // Before any type event the model stays at its default, 0.
    rig.run_silence (256);
    EXPECT_EQ (rig.fx->get_model(), 0);
    rig.queue_param_nat (Wah2Desc::Param_TYPE, 3);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->get_model(), 3);
    const auto& a = rig.fx->use_resonator();
    const auto& b = ref.fx->use_resonator();
    // Same model, same position: the same computations.
    EXPECT_EQ (a.c0, b.c0);
    EXPECT_EQ (a.c2, b.c2);
    EXPECT_EQ (a.a1, b.a1);
    EXPECT_EQ (a.a2, b.a2);
    EXPECT_EQ (a.g, b.g);
    EXPECT_EQ (rig.fx->get_input_b0(), ref.fx->get_input_b0());
    EXPECT_EQ (rig.fx->get_input_a1(), ref.fx->get_input_a1());
}

TEST (Wah2, PositionGlidesOverTenMilliseconds)
{
    EffectRig<Wah2> ref;
    ref.reset (44100);
    ref.queue_param_nat (Wah2Desc::Param_POS, 0.0);
    ref.run_block (64);
    // A fresh effect takes the position at once in its first block, so ref supplies the glide's
    // end value.
    const float target = ref.fx->use_resonator().a1;

    EffectRig<Wah2> rig;
    rig.reset (44100);
    rig.run_block (64);
    const float start = rig.fx->use_resonator().a1;
    ASSERT_NE (start, target);
    rig.queue_param_nat (Wah2Desc::Param_POS, 0.0);
    for (int block = 1; block <= 7; ++block)
    {
        rig.run_block (64);
        const float a1 = rig.fx->use_resonator().a1;
        // Seven blocks are 448 samples, 10.2 ms at 44.1 kHz, so the glide ends there. After six
        // blocks, 384 samples or 8.7 ms, it is still moving.
        if (block < 7)
            EXPECT_NE (a1, target) << block;
        else
            EXPECT_EQ (a1, target);
    }
}

TEST (Wah2, ModelTableHoldsSixRows)
{
    const auto& m = Wah2::use_models();
    EXPECT_EQ (m[0].r_e, 390.0f);
    EXPECT_EQ (m[1].q_mode, 1);
    EXPECT_EQ (m[2].l_ind, 0.66f);
    EXPECT_EQ (m[3].r_q, 100000.0f);
    EXPECT_EQ (m[4].c_hp, 8e-9f);
    EXPECT_EQ (m[5].q_mode, 0);
    EXPECT_EQ (m[5].r_l, 100.0f);
}

} // namespace
} // namespace wah2_test
