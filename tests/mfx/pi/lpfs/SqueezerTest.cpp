/*
 * Exercises the Squeezer effect and its SqueezerFilter, mostly through the EffectRig harness and
 * in one test through direct process_block calls. Parameters are queued in natural units and only
 * take effect once the rig runs blocks, so each test runs silence before reading state back
 * through the effect's and filters' getters. The checks cover the reported latency against the
 * half-band designer's phase delays, gain smoothing, drive gains, colour quantisation, resonance
 * feedback, foldback record switching, clear events per sub-block and bounded output under
 * full-scale noise.
 */
#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/pi/lpfs/Squeezer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace squeezer_test
{
namespace
{

using mfx::pi::lpfs::Fold;
using mfx::pi::lpfs::Squeezer;
using mfx::pi::lpfs::SqueezerDesc;
using mfx::pi::lpfs::SqueezerFilter;
using mfx_test::EffectRig;
using mfx_test::Signal;

class SqueezerRate : public testing::TestWithParam<double>
{
};

TEST_P (SqueezerRate, ReportsTheOverSamplingDelay)
{
    const double fs = GetParam();
    std::vector<double> c3 (3);
    std::vector<double> c8 (8);
    // Both half-band coefficient sets are derived here, so the expected latency follows the
    // designer's phase delays rather than a fixed figure.
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (c3.data(), 3, 0.225513);
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (c8.data(), 8, 0.0159287);
    const double d8 = mfx::dsp::iir::HalfBandDesigner::phase_delay_at (c8.data(), 8, 500 / fs, 0);
    const double d3 = mfx::dsp::iir::HalfBandDesigner::phase_delay_at (c3.data(), 3, 250 / fs, 0);

    EffectRig<Squeezer> rig;
    const int latency = rig.reset (fs);
    // The 8-coefficient delay is weighted by 0.5 and the 3-coefficient one by 0.25, summed,
    // doubled and rounded; the next check pins that result to 4 at both rates.
    EXPECT_EQ (latency, std::lround (2 * (0.5 * d8 + 0.25 * d3)));
    EXPECT_EQ (latency, 4);
}

INSTANTIATE_TEST_SUITE_P (Rates, SqueezerRate, testing::Values (44100.0, 48000.0));

TEST (Squeezer, GainSmoothingAt44100IsTwoToTheMinusSeven)
{
    EffectRig<Squeezer> rig;
    rig.reset (44100);
    // 1378.125 = 176400 / 128: the division is exact in float.
    EXPECT_EQ (rig.fx->use_chn (0).filter_a.get_gain_smoothing(), 1.0f / 128);
    EXPECT_EQ (rig.fx->use_chn (1).filter_c.get_gain_smoothing(), 1.0f / 128);
}

struct DriveCase
{
    double drive;
    float gain_in;
    float gain_out;
};

class SqueezerDrive : public testing::TestWithParam<DriveCase>
{
};

TEST_P (SqueezerDrive, SetsInputAndOutputGains)
{
    const auto c = GetParam();
    EffectRig<Squeezer> rig;
    rig.reset (44100);
    rig.queue_param_nat (SqueezerDesc::Param_DRIVE, c.drive);
    // 4096 samples give the queued drive time to reach the effect before its gains are read.
    rig.run_silence (4096);
    // The drive goes through the descriptor's log map and back: a few ulps, 1e-6 relative.
    EXPECT_NEAR (rig.fx->get_gain_in(), c.gain_in, 1e-6f * c.gain_in);
    EXPECT_NEAR (rig.fx->get_gain_out(), c.gain_out, 1e-6f * c.gain_out);
}

// In every case the input gain equals the drive, while the output gain is pinned per case: 1 at
// 0.125, 0.5 at 2 and 0.25 at 32.
INSTANTIATE_TEST_SUITE_P (Drives, SqueezerDrive,
                          testing::Values (DriveCase{0.125, 0.125f, 1.0f},
                                           DriveCase{32, 32.0f, 0.25f}, DriveCase{2, 2.0f, 0.5f}));

TEST (Squeezer, ColourZeroLeavesTheFeedbackUnquantised)
{
    EffectRig<Squeezer> rig;
    rig.reset (44100);
    rig.queue_param_nat (SqueezerDesc::Param_COLOR, 0);
    rig.run_silence (64);
    const auto& f = rig.fx->use_chn (0).filter_a;
    // At colour 0 the step is 1/1024 and the quantisation amount is exactly zero.
    EXPECT_EQ (f.get_step(), 1.0f / 1024);
    EXPECT_EQ (f.get_quant(), 0.0f);
}

TEST (SqueezerFilter, ResonanceSetsFeedbackAndGainTarget)
{
    SqueezerFilter<Fold::NONE> f;
    f.set_rate (4000);
    f.set_freq_reso (1000, 0); // d = 0.25
    EXPECT_EQ (f.get_k(), 0.0f);
    EXPECT_EQ (f.get_gain_tgt(), 1.0f);
    // Worked: d = 0.25 gives 11 / (((2 + 5) 0.25 + 6) 0.25 + 2) = 11 / 3.9375, about 2.794.
    f.set_freq_reso (1000, 1);
    EXPECT_FLOAT_EQ (f.get_gain_tgt(), 0.5f);
    // k = 11 / (((8 d + 5) d + 6) d + 2) at d = 0.25
    EXPECT_FLOAT_EQ (f.get_k(), 11.0f / (((8 * 0.25f + 5) * 0.25f + 6) * 0.25f + 2));
}

TEST (Squeezer, FoldbackSwitchRecomputesTheSelectedRecord)
{
    EffectRig<Squeezer> rig;
    rig.reset (48000);
    rig.queue_param_nat (SqueezerDesc::Param_RESO, 1);
    rig.queue_param_nat (SqueezerDesc::Param_COLOR, 0.5);
    rig.run_silence (4096);
    // Fold 0 (Hard) is active, so filter_a is the record kept up to date.
    const float k_a = rig.fx->use_chn (0).filter_a.get_k();
    // The soft record still holds the reset's coefficients.
    EXPECT_NE (rig.fx->use_chn (0).filter_b.get_k(), k_a);
    // Selecting Soft (1) must recompute filter_b from the current settings; at colour 0.5 and reso
    // 1 its fold threshold comes to 0.625.
    rig.queue_param_nat (SqueezerDesc::Param_FOLDBACK, 1);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->get_fold_type(), 1);
    EXPECT_EQ (rig.fx->use_chn (0).filter_b.get_k(), k_a);
    // F = 1.25 - colour - r / 8
    EXPECT_FLOAT_EQ (rig.fx->use_chn (1).filter_b.get_fold_thr(), 1.25f - 0.5f - 0.125f);
}

// One direct call of nbr_spl samples on fresh 16-byte aligned buffers.
Signal run_direct (Squeezer& fx, const Signal& in, bool clear)
{
    const int n = int (in.size());
    mfx_test::AlignedBuffer src (in.begin(), in.end());
    mfx_test::AlignedBuffer dst (std::size_t (n), 0.0f);
    const float* s[1] = {src.data()};
    float* d[1] = {dst.data()};
    mfx::piapi::Event e;
    e.type = mfx::piapi::EventType_RESET;
    // A clear without a full reset; it is only passed when clear is true, since nbr_evt is set to
    // 0 otherwise.
    e.reset.reset = false;
    e.reset.clear = true;
    const mfx::piapi::Event* ep[1] = {&e};
    mfx::piapi::ProcInfo proc;
    proc.src_arr = s;
    proc.dst_arr = d;
    proc.nbr_chn_in = 1;
    proc.nbr_chn_out = 1;
    proc.nbr_spl = n;
    proc.evt_arr = ep;
    proc.nbr_evt = clear ? 1 : 0;
    // Flush-to-zero and denormals-are-zero stay in force only for the duration of this call.
    const mfx_test::ScopedFtzDaz ftz;
    fx.process_block (proc);
    return Signal (dst.begin(), dst.end());
}

TEST (Squeezer, ClearActsAtTheStartOfEverySubBlock)
{
    mfx::PluginPoolHostMini host;
    const auto in = mfx_test::make_noise (100, 3, 0.5f);
    const Signal head (in.begin(), in.begin() + 64);
    const Signal tail (in.begin() + 64, in.end());

    Squeezer fx (host);
    int lat = 0;
    // Maximum block size 100, so a 100-sample call splits at 64 into sub-blocks of 64 and 36.
    fx.reset (44100, 100, lat);
    run_direct (fx, mfx_test::make_noise (100, 4, 1), false); // leave state behind
    const Signal out = run_direct (fx, in, true);

    // Each sub-block must match a freshly reset effect fed that sub-block alone.
    for (const auto& [part, offset] : {std::pair{head, 0}, std::pair{tail, 64}})
    {
        // The reference gets the same reset and no clear event, so equal output shows the clear
        // wiped every trace of the earlier noise.
        Squeezer fresh (host);
        fresh.reset (44100, 100, lat);
        const Signal ref = run_direct (fresh, part, false);
        for (std::size_t i = 0; i < part.size(); ++i)
            EXPECT_EQ (out[std::size_t (offset) + i], ref[i]) << offset + int (i);
    }
}

TEST (Squeezer, FullScaleNoiseStaysFiniteInEveryFoldback)
{
    // Foldback 0, 1 and 2 are Hard, Soft and None.
    for (int fold = 0; fold < 3; ++fold)
    {
        EffectRig<Squeezer> rig (2, 3);
        rig.reset (44100);
        rig.queue_param_nat (SqueezerDesc::Param_FOLDBACK, fold);
        rig.queue_param_nat (SqueezerDesc::Param_RESO, 1);
        rig.queue_param_nat (SqueezerDesc::Param_DRIVE, 32);
        const auto in = mfx_test::make_noise (20000, unsigned (fold), 1);
        const auto out = rig.process ({in, in}, 20000, 29);
        for (float v : out[0])
            ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 100) << fold;
        // With both inputs fed the same noise, the third output must be bit-identical to the
        // first.
        EXPECT_EQ (out[2], out[0]);
        // Processing must not touch the heap in any foldback mode.
        EXPECT_EQ (rig.alloc_count, 0);
    }
}

} // namespace
} // namespace squeezer_test
