/*
 * Tests the phase1 Phaser through EffectRig. A reference model rebuilds the wet signal without
 * feedback: a 4-coefficient Phase90Simd network, a rotation by the effect's own step, and
 * wet_clip. The routing test compares the output with half dry plus half reference wet, for each
 * stereo mode. The other tests check an exact dry path at zero mix, the band-pass threshold,
 * all-pass cells built without allocating, bounded output at top feedback, phase wrapping, and
 * equal results whatever the block split.
 */
#include "../EffectRig.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/pi/phase1/Phase90Simd.h"
#include "mfx/pi/phase1/Phaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace phaser_test
{
namespace
{

using mfx::pi::phase1::Phaser;
using mfx::pi::phase1::PhaserDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

// Clamps to [-5, 2], then bends by a quadratic: a + 0.1 a² below 0 and a - 0.25 a² above. The ends
// map to -5 + 2.5 = -2.5 and 2 - 1 = 1, the wet range FullFeedbackNeverRunsAway relies on.
float wet_clip (float x)
{
    const float a = std::clamp (x, -5.0f, 2.0f);
    return a + ((a < 0) ? 0.1f : -0.25f) * a * a;
}

/** Sidebands A and B of x for the 4-coefficient network and a rotation of step radians per
    sample from angle 0, without feedback, dispersion or band-pass. */
void sidebands (Signal& a, Signal& b, const Signal& x, double step)
{
    // Four coefficients at transition 0.01, built fresh on each call so every reference starts
    // from cleared network state.
    double coefs[4];
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (coefs, 4, 0.01);
    mfx::pi::phase1::Phase90Simd<4> net;
    net.set_coefs (coefs);
    a.resize (x.size());
    b.resize (x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
    {
        float o0 = 0;
        float o1 = 0;
        net.process_sample (o0, o1, x[i]);
        // The angle comes from the sample index in double, so the reference gathers no phase
        // rounding of its own. Any drift of the effect's float phase is what tol must absorb.
        const double ang = double (i) * step;
        const float c = float (std::cos (ang));
        const float s = float (std::sin (ang));
        a[i] = wet_clip (o0 * c + o1 * s);
        b[i] = wet_clip (o0 * c - o1 * s);
    }
}

// 4096 samples make the 64 sub-blocks that tol's bound is worked out for.
constexpr int len = 4096;
// The effect's oscillator restarts every sub-block from the float running phase, which gains
// at most about 2^-24 x 2 pi of rounding per sub-block: 64 sub-blocks stay under 3e-5 rad.
// With signals below 1 and the rotation's own float rounding, 1e-4 is a safe bound.
constexpr float tol = 1e-4f;

// stereo_mode is the natural value of Param_STEREO_MIX (0 to 2), and mono_mixed that of
// Param_MONO_MIX (0 or 1).
struct RouteCase
{
    int stereo_mode;
    int mono_mixed;
};

class PhaserRouting : public testing::TestWithParam<RouteCase>
{
};

TEST_P (PhaserRouting, WetPartFollowsTheRoutingTable)
{
    const RouteCase& rc = GetParam();
    EffectRig<Phaser> rig;
    rig.reset (44100);
    rig.queue_param_nat (PhaserDesc::Param_STEREO_MIX, rc.stereo_mode);
    rig.queue_param_nat (PhaserDesc::Param_MONO_MIX, rc.mono_mixed);
    const Signal l = mfx_test::make_noise (len, 1, 0.4f);
    const Signal r = mfx_test::make_noise (len, 2, 0.4f);
    const auto out = rig.process ({l, r}, len, 61);
    // The step is read back from channel 0 after processing, so the reference turns at the
    // effect's own rate.
    const double step = rig.fx->use_chn (0).get_step();
    Signal m (len);
    for (int i = 0; i < len; ++i)
        m[std::size_t (i)] = 0.5f * (l[std::size_t (i)] + r[std::size_t (i)]);
    Signal am, bm, al, bl, ar, br;
    sidebands (am, bm, m, step);
    sidebands (al, bl, l, step);
    sidebands (ar, br, r, step);
    for (std::size_t i = 0; i < std::size_t (len); ++i)
    {
        float wl = 0;
        float wr = 0;
        // In mode 0, both sides come from the mono average, with A on the left and B on the right.
        // In mode 1, the left takes A of the left input and the right takes B of the right. In
        // mode 2, each side uses only its own input: A + B when mono is mixed, 2 A when it is not.
        switch (rc.stereo_mode)
        {
        case 0:
            wl = am[i];
            wr = bm[i];
            break;
        case 1:
            wl = al[i];
            wr = br[i];
            break;
        default:
            wl = rc.mono_mixed ? al[i] + bl[i] : 2 * al[i];
            wr = rc.mono_mixed ? ar[i] + br[i] : 2 * ar[i];
            break;
        }
        ASSERT_NEAR (out[0][i], 0.5f * l[i] + 0.5f * wl, tol) << i;
        ASSERT_NEAR (out[1][i], 0.5f * r[i] + 0.5f * wr, tol) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, PhaserRouting,
                          testing::Values (RouteCase{0, 0}, RouteCase{0, 1}, RouteCase{1, 0},
                                           RouteCase{1, 1}, RouteCase{2, 0}, RouteCase{2, 1}));

// Feedback is set high and 128 silent samples run first, so any leak of the wet loop into a zero
// mix would break the bit-exact equality.
TEST (Phaser, MixZeroOutputsTheDryInputExactly)
{
    EffectRig<Phaser> rig;
    rig.reset (48000);
    rig.queue_param_nat (PhaserDesc::Param_PHASE_MIX, 0);
    rig.queue_param_nat (PhaserDesc::Param_FDBK_LEVEL, 0.9);
    rig.run_silence (128);
    const Signal l = mfx_test::make_noise (2000, 3);
    const Signal r = mfx_test::make_noise (2000, 4);
    const auto out = rig.process ({l, r}, 2000, 57);
    EXPECT_EQ (out[0], l);
    EXPECT_EQ (out[1], r);
}

// 0.1 is the bottom of the Q range. Just above it, at 0.101, the band-pass turns on, and b[0]
// differing from 1 shows its coefficients were set. Going back to 0.1 turns it off.
TEST (Phaser, BandPassSwitchesOnFromQ0101)
{
    EffectRig<Phaser> rig;
    rig.reset (44100);
    rig.run_block (64);
    EXPECT_FALSE (rig.fx->use_chn (0).is_bpf_on());
    rig.queue_param_nat (PhaserDesc::Param_BPF_Q, 0.101);
    rig.run_block (64);
    EXPECT_TRUE (rig.fx->use_chn (0).is_bpf_on());
    EXPECT_NE (rig.fx->use_chn (0).use_bpf (0).b[0], 1.0f); // channel 0 renders "Spat mix"
    rig.queue_param_nat (PhaserDesc::Param_BPF_Q, 0.1);
    rig.run_block (64);
    EXPECT_FALSE (rig.fx->use_chn (1).is_bpf_on());
}

// 0.001 s at 44100 Hz is 44.1 samples. That builds 44 whole cells at -0.5 plus one fractional
// cell, 45 in all, with no allocation during processing.
TEST (Phaser, AllPassDelayBuildsItsCellsWithoutAllocating)
{
    EffectRig<Phaser> rig;
    rig.reset (44100);
    rig.run_block (64);
    EXPECT_TRUE (rig.fx->use_chn (0).use_ap_cells().empty());
    rig.queue_param_nat (PhaserDesc::Param_AP_DELAY, 0.001);
    rig.run_block (64);
    const auto& cells = rig.fx->use_chn (0).use_ap_cells();
    ASSERT_EQ (cells.size(), 45u);
    for (std::size_t i = 0; i < 44; ++i)
        EXPECT_FLOAT_EQ (cells[i].coef, -0.5f);
    // 44.1 samples in float (within 4e-6): 0.1 x -0.5 + 0.9 x -1.
    EXPECT_NEAR (cells[44].coef, -0.95f, 1e-5);
    EXPECT_EQ (rig.alloc_count, 0);
}

// Every setting that feeds the loop is pushed toward its top, with a second of noise. Each sample
// must stay finite and within the clip bound, and the feedback state within 1.
TEST (Phaser, FullFeedbackNeverRunsAway)
{
    EffectRig<Phaser> rig;
    rig.reset (48000);
    rig.queue_param_nat (PhaserDesc::Param_FDBK_LEVEL, 0.995);
    rig.queue_param_nat (PhaserDesc::Param_FDBK_COLOR, 0.3);
    rig.queue_param_nat (PhaserDesc::Param_DEPTH, 3);
    rig.queue_param_nat (PhaserDesc::Param_AP_DELAY, 0.0005);
    rig.queue_param_nat (PhaserDesc::Param_BPF_Q, 5);
    const Signal l = mfx_test::make_noise (48000, 5);
    const Signal r = mfx_test::make_noise (48000, 6);
    const auto out = rig.process ({l, r}, 48000, 64);
    for (const auto& o : out)
        for (float v : o)
        {
            ASSERT_TRUE (std::isfinite (v));
            // Dry at most 0.5, wet clipped to [-2.5, 1] at 0.5.
            ASSERT_LE (std::abs (v), 0.5f + 1.25f + 1e-5f);
        }
    for (int c = 0; c < 2; ++c)
        EXPECT_LE (std::abs (rig.fx->use_chn (c).get_fdbk_state()), 1.0f);
    EXPECT_EQ (rig.alloc_count, 0);
}

// At 100 Hz, 44100 samples make 100 turns. Direction 1 gives a negative step, so the wrap must
// hold the phase in [0, 2π) while it decreases.
TEST (Phaser, RunningPhaseStaysWithinOneTurn)
{
    EffectRig<Phaser> rig;
    rig.reset (44100);
    rig.queue_param_nat (PhaserDesc::Param_SPEED, 100);
    rig.queue_param_nat (PhaserDesc::Param_DIRECTION, 1);
    rig.run_silence (44100);
    const float ph = rig.fx->use_chn (0).get_phase();
    EXPECT_GE (ph, 0.0f);
    EXPECT_LT (ph, float (2 * M_PI));
    EXPECT_LT (rig.fx->use_chn (0).get_step(), 0.0f);
}

// With a maximum block of 100 and no latency, one direct 100-sample run must match, bit for bit,
// the rig's runs of 64 and 36.
TEST (Phaser, LongBlocksRunInSubBlocksOf64)
{
    mfx::PluginPoolHostMini host;
    Phaser fx (host);
    int latency = -1;
    fx.reset (44100, 100, latency);
    EXPECT_EQ (latency, 0);
    const Signal nl = mfx_test::make_noise (100, 7, 0.4f);
    const Signal nr = mfx_test::make_noise (100, 8, 0.4f);
    const auto out = mfx_test::process_direct (fx, {nl, nr}, 2);
    // The same input in blocks of 64 and 36 through the rig gives the same result.
    EffectRig<Phaser> rig;
    rig.reset (44100);
    rig.process ({}, 0);
    Signal ref_l, ref_r;
    {
        const auto a = rig.process (
            {Signal (nl.begin(), nl.begin() + 64), Signal (nr.begin(), nr.begin() + 64)}, 64);
        const auto b = rig.process (
            {Signal (nl.begin() + 64, nl.end()), Signal (nr.begin() + 64, nr.end())}, 36);
        ref_l = a[0];
        ref_l.insert (ref_l.end(), b[0].begin(), b[0].end());
        ref_r = a[1];
        ref_r.insert (ref_r.end(), b[1].begin(), b[1].end());
    }
    for (std::size_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ (out[0][i], ref_l[i]) << i;
        EXPECT_EQ (out[1][i], ref_r[i]) << i;
    }
}

} // namespace
} // namespace phaser_test
