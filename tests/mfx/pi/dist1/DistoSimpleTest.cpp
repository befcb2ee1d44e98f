/*
 * Tests the single-stage distortion effect through EffectRig, comparing measurements against
 * figures derived in the test itself. The reported latency is checked against the round-trip delay
 * of the four-times oversampler. Output levels are checked against the static clip curve: its rest
 * value in silence, and its saturation limits times the down-sampler's worst-case peak gain. The
 * gain ramp, the rounding of the work vectors and the copy to extra destinations are read back
 * through the effect's getters or its outputs.
 */
#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/HalfBandTables.h"
#include "mfx/pi/dist1/DistoSimple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace disto_simple_test
{
namespace
{

using mfx::pi::dist1::DistoSimple;
using mfx::pi::dist1::DistoSimpleDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

class DistoSimpleRate : public testing::TestWithParam<double>
{
};

// The expected latency is the rounded round-trip delay that the test helper computes from the two
// half-band stage settings passed here, recomputed at each rate.
TEST_P (DistoSimpleRate, ReportsTheOverSamplingDelay)
{
    const double fs = GetParam();
    EffectRig<DistoSimple> rig;
    EXPECT_EQ (rig.reset (fs),
               std::lround (mfx_test::four_times_round_trip (fs, 8, 0.0159287, 3, 0.225513)));
}

INSTANTIATE_TEST_SUITE_P (Rates, DistoSimpleRate, testing::Values (44100.0, 48000.0, 96000.0));

TEST (DistoSimple, SilenceGivesTheClipperRestValue)
{
    EffectRig<DistoSimple> rig;
    rig.reset (44100);
    // No input channels over 4096 samples: the effect runs on silence, and only the first output
    // channel is kept.
    const auto out = rig.process ({}, 4096)[0];
    // clip (0) = 0.025 - 1864135.1 x 0.025^9 - 0.025, about -7.1e-9; two float roundings at
    // 0.025 (ulp 2^-29 each) and the down-sampler's unit DC gain.
    const float ulp = std::ldexp (1.0f, -29);
    EXPECT_NEAR (DistoSimple::clip (0), -7.1e-9f, 2 * ulp);
    // Starts at 1000 so the filters, started from cleared state, have settled onto the constant
    // clip (0) level.
    for (std::size_t i = 1000; i < out.size(); ++i)
        ASSERT_NEAR (out[i], -7.1e-9f, 3 * ulp) << i;
}

TEST (DistoSimple, FullScaleIsLimited)
{
    // The clipper stays within [-0.0875, 0.0861]; the down-sampler can raise a peak by at
    // most the L1 norm of its impulse response (all four input phases), measured here on the
    // same coefficients. That bounds any input.
    const auto& hb = mfx::dsp::iir::use_half_band_light();
    mfx::dsp::iir::Downsampler4xSimd<3, 8> ds;
    ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    // One 4x-rate impulse per input phase, 4096 output samples each: summing the absolute
    // responses over all four phases gives the L1 norm of the whole decimating filter.
    std::vector<float> imp (4 * 4096, 0.0f);
    std::vector<float> resp (4096, 0.0f);
    double l1 = 0;
    for (int phase = 0; phase < 4; ++phase)
    {
        std::fill (imp.begin(), imp.end(), 0.0f);
        imp[std::size_t (phase)] = 1;
        ds.clear_buffers();
        ds.process_block (resp.data(), imp.data(), 4096);
        double s = 0;
        for (float v : resp)
            s += std::fabs (v);
        l1 += s;
    }

    EffectRig<DistoSimple> rig;
    rig.reset (44100);
    rig.queue_param_nat (DistoSimpleDesc::Param_GAIN, 1000);
    const auto in = mfx_test::make_noise (20000, 9, 1);
    const auto out = rig.process ({in, in}, 20000);
    float peak = 0;
    for (float v : out[0])
        peak = std::max (peak, std::fabs (v));
    // The 1e-5 margin absorbs float rounding in the measured norm; the lower bound shows the noise
    // does drive the clipper close to saturation.
    EXPECT_LE (peak, 0.0875 * l1 * (1 + 1e-5));
    EXPECT_GT (peak, 0.07f);
    EXPECT_EQ (rig.alloc_count, 0);
}

TEST (DistoSimple, ClipperSaturatesAtAbout0087)
{
    // c = +-0.125: 0.125 - 1864135.1 x 0.125^9 - 0.025 and -0.125 + 4 x 0.125^2 - 0.025; a few
    // float roundings at 0.1 (ulp 2^-27).
    const float tol = 4 * std::ldexp (1.0f, -27);
    EXPECT_NEAR (DistoSimple::clip (10), 0.0861111f, tol);
    EXPECT_NEAR (DistoSimple::clip (-10), -0.0875f, tol);
    // The curve is flat past its ends: 0.5 already gives what 0.1 gives on the positive side, and
    // -0.5 what -0.15 gives on the negative side.
    EXPECT_EQ (DistoSimple::clip (0.5f), DistoSimple::clip (0.1f));
    EXPECT_EQ (DistoSimple::clip (-0.5f), DistoSimple::clip (-0.15f));
    // Monotonic in between.
    float prev = DistoSimple::clip (-0.2f);
    // Steps of 0.001 from -0.199 to 0.2, each compared with the one before; prev starts at clip
    // (-0.2), so the whole span is covered.
    for (int i = -199; i <= 200; ++i)
    {
        const float y = DistoSimple::clip (float (i) * 0.001f);
        ASSERT_GE (y, prev) << i;
        prev = y;
    }
}

TEST (DistoSimple, GainRampsThenHolds)
{
    EffectRig<DistoSimple> rig;
    rig.reset (48000);
    rig.run_silence (64);
    // Gain starts at 1; one 64-sample block after queueing 10 leaves it part-way, and 4096 more
    // samples let it reach the target within 1e-5.
    EXPECT_FLOAT_EQ (rig.fx->get_gain_last(), 1.0f);
    rig.queue_param_nat (DistoSimpleDesc::Param_GAIN, 10);
    rig.run_silence (64);
    const float mid = rig.fx->get_gain_last();
    EXPECT_GT (mid, 1.0f);
    EXPECT_LT (mid, 10.0f);
    rig.run_silence (4096);
    EXPECT_NEAR (rig.fx->get_gain_last(), 10.0f, 1e-5f);
}

TEST (DistoSimple, WorkVectorsRoundUpToFours)
{
    mfx::PluginPoolHostMini host;
    DistoSimple fx (host);
    int latency = 0;
    fx.reset (44100, 30, latency);
    // A block size of 30 gives work vectors of 32, the next multiple of four.
    EXPECT_EQ (fx.get_work_len(), 32);

    const auto in = mfx_test::make_noise (30, 1, 1);
    mfx_test::AlignedBuffer src (in.begin(), in.end());
    mfx_test::AlignedBuffer dst (30, 0.0f);
    const float* s[1] = {src.data()};
    float* d[1] = {dst.data()};
    mfx::piapi::ProcInfo proc;
    proc.src_arr = s;
    proc.dst_arr = d;
    proc.nbr_chn_in = 1;
    proc.nbr_chn_out = 1;
    proc.nbr_spl = 30;
    // Ten direct calls of 30 samples, so the 2 padding samples of each work vector are crossed on
    // every block without the rig.
    for (int b = 0; b < 10; ++b)
        fx.process_block (proc);
    for (float v : dst)
        EXPECT_TRUE (std::isfinite (v));
}

TEST (DistoSimple, ExtraDestinationCopiesTheFirst)
{
    // One input, three destinations, blocks of 50: if an extra destination were left holding the
    // rig's 5.0f fill, it would differ from the first.
    EffectRig<DistoSimple> rig (1, 3);
    rig.reset (44100);
    const auto out = rig.process ({mfx_test::make_noise (500, 2, 0.3f)}, 500, 50, 5.0f);
    EXPECT_EQ (out[1], out[0]);
    EXPECT_EQ (out[2], out[0]);
}

} // namespace
} // namespace disto_simple_test
