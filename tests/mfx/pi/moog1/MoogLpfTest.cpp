#include "../EffectRig.h"

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/moog1/MoogLpf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moog_lpf_test
{
namespace
{

using mfx::pi::moog1::MoogLpf;
using mfx::pi::moog1::MoogLpfDesc;
using mfx_test::EffectRig;
using mfx_test::Signal;

class MoogLpfRate : public testing::TestWithParam<double>
{
};

TEST_P (MoogLpfRate, ReportsTheOverSamplingDelay)
{
    const double fs = GetParam();
    EffectRig<MoogLpf> rig;
    EXPECT_EQ (rig.reset (fs),
               std::lround (mfx_test::four_times_round_trip (fs, 8, 0.01, 3, 0.255)));
}

INSTANTIATE_TEST_SUITE_P (Rates, MoogLpfRate, testing::Values (44100.0, 48000.0));

TEST (MoogLpf, DefaultsPassSmallSignalsDelayedByTheLatency)
{
    EffectRig<MoogLpf> rig;
    const int latency = rig.reset (44100);
    const double fs4 = 4 * 44100.0;
    for (double f0 : {200.0, 1000.0, 3000.0})
    {
        const double f = mfx_test::snap_to_bin (f0, 44100, 4096);
        const auto in = mfx_test::make_sine (f, 44100, 8192, 1e-3);
        const auto out = rig.process ({in, in}, 8192)[0];
        // The ladder's input stage negates (its input gain is -1 / (c (1 + K4))): the
        // waveform comes out inverted, with its magnitude spectrum intact.
        const auto r = -mfx_test::measure_response (in, out, 4096, f, 44100);
        // Four trapezoidal one-poles at 20480 Hz, run at four times the rate: the warped
        // analogue magnitude (1 + (tan (pi f / fs4) / tan (pi fc / fs4))^2)^-2. The sine
        // approximation inside the tangent and the resamplers' pass band stay below 0.5 %.
        const double x = std::tan (M_PI * f / fs4) / std::tan (M_PI * 20480 / fs4);
        EXPECT_NEAR (std::abs (r), 1 / ((1 + x * x) * (1 + x * x)), 0.005) << f;
        // Delay (group delay, as the latency is reckoned): the reported latency, rounded
        // (+-0.5), plus at most the poles' group delay, about 4 / (2 pi 20480) s at these
        // frequencies (1.37 samples). Measured from the phase step between neighbouring bins.
        const double f2 = f + 44100.0 / 4096;
        const auto in2 = mfx_test::make_sine (f2, 44100, 8192, 1e-3);
        const auto out2 = rig.process ({in2, in2}, 8192)[0];
        const auto r2 = -mfx_test::measure_response (in2, out2, 4096, f2, 44100);
        double dphi = std::arg (r2) - std::arg (r);
        dphi = std::remainder (dphi, 2 * M_PI);
        const double delay = -dphi / (2 * M_PI * (f2 - f)) * 44100;
        EXPECT_GE (delay, latency - 0.5) << f;
        EXPECT_LE (delay, latency + 0.5 + 4 * 44100 / (2 * M_PI * 20480)) << f;
    }
}

TEST (MoogLpf, ResonanceOnePointFiveGivesKSixAndCompensationCapsAtFour)
{
    EffectRig<MoogLpf> rig;
    rig.reset (48000);
    rig.queue_param_nat (MoogLpfDesc::Param_RESO, 1.5);
    rig.queue_param_nat (MoogLpfDesc::Param_GAIN_COMP, 1);
    rig.run_silence (64);
    const auto& d = rig.fx->use_chn (0).flt->get_filter();
    EXPECT_FLOAT_EQ (d.k, 6.0f);
    EXPECT_FLOAT_EQ (d.out_gain, 1 + 1 * 4.0f);
}

TEST (MoogLpf, VariantSwitchContinuesFromTheSameState)
{
    EffectRig<MoogLpf> rig;
    rig.reset (44100);
    rig.queue_param_nat (MoogLpfDesc::Param_CUTOFF_FREQ, 800);
    rig.queue_param_nat (MoogLpfDesc::Param_RESO, 1);
    const auto in = mfx_test::make_noise (2000, 1, 0.5f);
    rig.process ({in, in}, 2000);
    const auto before = rig.fx->use_chn (0).flt->get_filter();
    for (int var : {1, 2, 0})
    {
        rig.queue_param_nat (MoogLpfDesc::Param_VARIANT, var);
        rig.run_block (0);
        EXPECT_EQ (rig.fx->get_variant(), var);
        const auto& now = rig.fx->use_chn (0).flt->get_filter();
        EXPECT_EQ (&rig.fx->use_chn (0).use_variant (var), rig.fx->use_chn (0).flt);
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ (now.s[j], before.s[j]);
            EXPECT_EQ (now.q[j], before.q[j]);
            EXPECT_EQ (now.F[j], before.F[j]);
        }
        EXPECT_EQ (now.k, before.k);
    }
}

TEST (MoogLpf, SelfFmAtZeroAmplitudeEqualsSelfFmOff)
{
    const auto in = mfx_test::make_noise (3000, 5, 0.3f);
    EffectRig<MoogLpf> off;
    off.reset (44100);
    off.queue_param_nat (MoogLpfDesc::Param_CUTOFF_FREQ, 2000);
    EffectRig<MoogLpf> on;
    on.reset (44100);
    on.queue_param_nat (MoogLpfDesc::Param_CUTOFF_FREQ, 2000);
    on.queue_param_nat (MoogLpfDesc::Param_SELF_FM, 1);
    const auto a = off.process ({in, in}, 3000);
    const auto b = on.process ({in, in}, 3000);
    EXPECT_EQ (a[0], b[0]);
    EXPECT_EQ (a[1], b[1]);
}

// Self-FM with its low-pass at 20 Hz (the rack module's default, with its other knobs): at 88.2
// kHz and above the float sections of that low-pass sat on or past z = 1 at four times the rate,
// and the output turned NaN within two or three seconds.
class MoogLpfSelfFm : public testing::TestWithParam<double>
{
};

TEST_P (MoogLpfSelfFm, LowLowPassCornerStaysFinite)
{
    const double fs = GetParam();
    EffectRig<MoogLpf> rig (1, 1);
    rig.reset (fs);
    rig.queue_param (MoogLpfDesc::Param_CUTOFF_FREQ, 0.8f);
    rig.queue_param (MoogLpfDesc::Param_RESO, 0.2f);
    rig.queue_param (MoogLpfDesc::Param_SELF_FM, 1.0f);
    rig.queue_param (MoogLpfDesc::Param_SELF_FM_AMP, 0.5f);
    rig.queue_param_nat (MoogLpfDesc::Param_SELF_FM_LPF_FREQ, 20);
    const int len = int (3.5 * fs);
    const auto out = rig.process ({mfx_test::make_noise (len, 8)}, len)[0];
    double energy = 0;
    for (int i = 0; i < len; ++i)
    {
        ASSERT_TRUE (std::isfinite (out[std::size_t (i)])) << i;
        if (i >= len - int (0.5 * fs))
            energy += double (out[std::size_t (i)]) * out[std::size_t (i)];
    }
    // Full-scale noise through a low-pass near 3 kHz: loud, nowhere near -60 dBFS.
    EXPECT_GT (std::sqrt (energy / (0.5 * fs)), 1e-3);
}

INSTANTIATE_TEST_SUITE_P (Rates, MoogLpfSelfFm,
                          testing::Values (44100.0, 88200.0, 96000.0, 192000.0));

// The self-FM low-pass over its range at every rate: poles strictly inside the unit circle and
// unity gain at DC (double coefficients from the same formula: rounding 1e-15 against margins
// of 1e-9 and more).
TEST (MoogLpf, SelfFmLowPassIsStableWithUnityDcGainEverywhere)
{
    for (double fs : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        EffectRig<MoogLpf> rig (1, 1);
        rig.reset (fs);
        for (double f = 20; f <= 20480; f *= 1.02)
        {
            rig.queue_param_nat (MoogLpfDesc::Param_SELF_FM_LPF_FREQ, f);
            rig.run_block (1);
            for (const auto& bq : rig.fx->use_chn (0).self_fm_lpf)
            {
                ASSERT_LT (std::abs (bq.a[2]), 1.0) << fs << " " << f;
                ASSERT_LT (std::abs (bq.a[1]), 1 + bq.a[2]) << fs << " " << f;
                const double dc = (bq.b[0] + bq.b[1] + bq.b[2]) / (1 + bq.a[1] + bq.a[2]);
                ASSERT_NEAR (dc, 1.0, 1e-6) << fs << " " << f;
            }
        }
    }
}

TEST (MoogLpf, LongBlocksRunAsSubBlocksOf64)
{
    mfx::PluginPoolHostMini host;
    MoogLpf fx (host);
    int latency = 0;
    fx.reset (44100, 64, latency);
    mfx_test::AlignedBuffer src (150, 0.1f);
    mfx_test::AlignedBuffer dst (150, 0.0f);
    const float* s[1] = {src.data()};
    float* d[1] = {dst.data()};
    mfx::piapi::ProcInfo proc;
    proc.src_arr = s;
    proc.dst_arr = d;
    proc.nbr_chn_in = 1;
    proc.nbr_chn_out = 1;
    proc.nbr_spl = 150;
    fx.process_block (proc);
    ASSERT_EQ (fx.get_nbr_sub_blocks(), 3);
    EXPECT_EQ (fx.use_sub_blocks()[0], 64);
    EXPECT_EQ (fx.use_sub_blocks()[1], 64);
    EXPECT_EQ (fx.use_sub_blocks()[2], 22);
}

class MoogLpfMode : public testing::TestWithParam<int>
{
};

TEST_P (MoogLpfMode, LowFrequencyGainIsTheSumOfTheMixWeights)
{
    const int mode = GetParam();
    EffectRig<MoogLpf> rig;
    rig.reset (44100);
    rig.queue_param_nat (MoogLpfDesc::Param_MODE, mode);
    rig.queue_param_nat (MoogLpfDesc::Param_CUTOFF_FREQ, 5000);
    rig.run_silence (64);
    EXPECT_EQ (rig.fx->get_mode(), mode);
    const auto& w = MoogLpf::mode_mix[mode];
    const double dc = w[0] + w[1] + w[2] + w[3] + w[4];
    // At 60 Hz against a 5 kHz cutoff every tap is the input within about f / fc (1.2 %),
    // weighted by at most 12.5 in "N2X"; the mixes that cancel at DC leave terms of that
    // order: 0.05 absolute covers them.
    const double f = mfx_test::snap_to_bin (60, 44100, 8192);
    const auto in = mfx_test::make_sine (f, 44100, 16384, 1e-3);
    const auto out = rig.process ({in, in}, 16384)[0];
    const double gain = std::abs (mfx_test::measure_response (in, out, 8192, f, 44100));
    EXPECT_NEAR (gain, std::fabs (dc), 0.05 * std::max (1.0, std::fabs (dc))) << mode;
}

INSTANTIATE_TEST_SUITE_P (Modes, MoogLpfMode, testing::Range (0, 10));

TEST (MoogLpf, EveryModeAndVariantStaysFiniteWithSideChainAndSelfFm)
{
    // Two main sources (nbr_chn_in = 2) followed by their two side chains in the array.
    const auto n = mfx_test::make_noise (6000, 3, 1);
    const auto nsc = mfx_test::make_noise (6000, 4, 1);
    for (int mode = 0; mode < 10; ++mode)
    {
        mfx::PluginPoolHostMini host;
        MoogLpf fx (host);
        int latency = 0;
        fx.reset (48000, 64, latency);
        const MoogLpfDesc& desc = fx.use_desc();
        std::vector<mfx::piapi::Event> evt;
        auto add = [&] (int index, double nat)
        {
            mfx::piapi::Event e;
            e.type = mfx::piapi::EventType_PARAM;
            e.param.categ = 0;
            e.param.index = index;
            e.param.val =
                float (desc.use_desc_set().get_param_info (0, index).conv_nat_to_nrm (nat));
            evt.push_back (e);
        };
        add (MoogLpfDesc::Param_MODE, mode);
        add (MoogLpfDesc::Param_VARIANT, mode % 3);
        add (MoogLpfDesc::Param_RESO, 1.5);
        add (MoogLpfDesc::Param_SC_FM, 1);
        add (MoogLpfDesc::Param_SC_FM_AMP, 10);
        add (MoogLpfDesc::Param_SELF_FM, mode % 2);
        add (MoogLpfDesc::Param_SELF_FM_AMP, 100);
        std::vector<const mfx::piapi::Event*> ptr;
        for (const auto& e : evt)
            ptr.push_back (&e);

        std::vector<mfx_test::AlignedBuffer> src (4, mfx_test::AlignedBuffer (50));
        std::vector<mfx_test::AlignedBuffer> dst (3, mfx_test::AlignedBuffer (50));
        const float* s[4] = {src[0].data(), src[1].data(), src[2].data(), src[3].data()};
        float* d[3] = {dst[0].data(), dst[1].data(), dst[2].data()};
        mfx::piapi::ProcInfo proc;
        proc.src_arr = s;
        proc.dst_arr = d;
        proc.nbr_chn_in = 2;
        proc.nbr_chn_out = 3;
        proc.nbr_spl = 50;
        proc.evt_arr = ptr.data();
        proc.nbr_evt = int (ptr.size());
        const mfx_test::ScopedFtzDaz ftz;
        for (int pos = 0; pos + 50 <= 6000; pos += 50)
        {
            for (int i = 0; i < 50; ++i)
            {
                src[0][std::size_t (i)] = n[std::size_t (pos + i)];
                src[1][std::size_t (i)] = -n[std::size_t (pos + i)];
                src[2][std::size_t (i)] = nsc[std::size_t (pos + i)];
                src[3][std::size_t (i)] = -nsc[std::size_t (pos + i)];
            }
            const mfx_test::AllocationCounter counter;
            fx.process_block (proc);
            ASSERT_EQ (counter.get_count(), 0);
            proc.nbr_evt = 0;
            for (float v : dst[0])
                ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 100) << mode;
            ASSERT_EQ (dst[2], dst[0]);
        }
    }
}

} // namespace

namespace
{
struct PairCase
{
    const char* name;
    int mode;
    bool self_fm;
};

class MoogLpfPair : public testing::TestWithParam<PairCase>
{
};

/** The effect with `nbr_chn` sources and destinations, in the case's mode, fed `in`. */
std::vector<std::vector<float>> run_ladder (const PairCase& c, int nbr_chn,
                                            const std::vector<Signal>& in, int len)
{
    EffectRig<MoogLpf> rig (nbr_chn, nbr_chn);
    rig.reset (48000);
    rig.queue_param_nat (MoogLpfDesc::Param_MODE, c.mode);
    rig.queue_param_nat (MoogLpfDesc::Param_RESO, 0.9);
    rig.queue_param_nat (MoogLpfDesc::Param_CUTOFF_FREQ, 2000);
    rig.queue_param_nat (MoogLpfDesc::Param_SELF_FM, c.self_fm ? 1 : 0);
    rig.queue_param_nat (MoogLpfDesc::Param_SELF_FM_AMP, 1);
    return rig.process (in, len);
}
} // namespace

TEST_P (MoogLpfPair, EachOfTwoChannelsComesOutAsIfItRanAlone)
{
    // Two channels run side by side, interleaved sample by sample; every operation of a channel
    // stays the same and in the same order, so the results are bit-identical.
    const int len = 3000;
    const auto a = mfx_test::make_noise (len, 11, 0.7);
    const auto b = mfx_test::make_noise (len, 12, 0.7);
    const auto both = run_ladder (GetParam(), 2, {a, b}, len);
    const auto left = run_ladder (GetParam(), 1, {a}, len);
    const auto right = run_ladder (GetParam(), 1, {b}, len);
    EXPECT_EQ (both[0], left[0]);
    EXPECT_EQ (both[1], right[0]);
}

INSTANTIATE_TEST_SUITE_P (
    Modes, MoogLpfPair,
    testing::Values (PairCase{"Lp4", 0, false}, PairCase{"Lp4SelfFm", 0, true},
                     PairCase{"Bp4SelfFm", 2, true}, PairCase{"Hp2", 6, false}),
    [] (const testing::TestParamInfo<PairCase>& info) { return std::string (info.param.name); });
} // namespace moog_lpf_test
