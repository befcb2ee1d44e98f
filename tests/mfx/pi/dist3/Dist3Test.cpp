#include "../EffectRig.h"

#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/dist3/Dist3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <memory>
#include <vector>

namespace dist3_test
{
namespace
{

using mfx::pi::dist3::Dist3;
using mfx::pi::dist3::Dist3Desc;
using mfx::pi::dist3::Dist3Proc;
using mfx_test::AlignedBuffer;
using mfx_test::EffectRig;
using mfx_test::Signal;

class Dist3Rate : public testing::TestWithParam<double>
{
};

TEST_P (Dist3Rate, ReportsTheOverSamplingDelay)
{
    const double fs = GetParam();
    EffectRig<Dist3> rig;
    const int latency = rig.reset (fs);
    EXPECT_EQ (latency,
               std::lround (mfx_test::four_times_round_trip (fs, 8, 0.0159287, 3, 0.225513)));
    if (fs <= 48000)
        EXPECT_EQ (latency, 4);
    // A block plus the feedback delay, rounded up to a power of two.
    EXPECT_EQ (rig.fx->use_proc().get_ring_len(), 128);
}

INSTANTIATE_TEST_SUITE_P (Rates, Dist3Rate, testing::Values (44100.0, 48000.0, 96000.0));

// Two processors with the feedback bias source and the same settings.
class Dist3Feedback : public testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* p : {&a, &b})
        {
            p->reset (48000, 64);
            p->set_gain (4);
            p->set_bias_dyn (0.5f);
            p->set_bias_static (0.1f);
            p->set_bias_feedback (true);
            p->set_psu_overload (true);
            p->set_psu_load (1);
            p->set_psu_freq (55);
        }
        in_l = AlignedBuffer (64);
        in_r = AlignedBuffer (64);
        const Signal nl = mfx_test::make_noise (64, 1, 0.5f);
        const Signal nr = mfx_test::make_noise (64, 2, 0.5f);
        std::copy (nl.begin(), nl.end(), in_l.begin());
        std::copy (nr.begin(), nr.end(), in_r.begin());
        for (auto* o : {&out_a_l, &out_a_r, &out_b_l, &out_b_r})
            o->assign (64, 0.0f);
    }

    Dist3Proc a;
    Dist3Proc b;
    AlignedBuffer in_l;
    AlignedBuffer in_r;
    AlignedBuffer out_a_l;
    AlignedBuffer out_a_r;
    AlignedBuffer out_b_l;
    AlignedBuffer out_b_r;
};

TEST_F (Dist3Feedback, BlocksRunAsSubBlocksOfSixteen)
{
    struct Case
    {
        int len;
        std::vector<int> parts;
    };
    const Case cases[] = {{40, {16, 16, 8}}, {64, {16, 16, 16, 16}}, {7, {7}}};
    for (const auto& c : cases)
    {
        for (int rep = 0; rep < 3; ++rep)
        {
            const float* src[2] = {in_l.data(), in_r.data()};
            float* dst_a[2] = {out_a_l.data(), out_a_r.data()};
            a.process_block (dst_a, src, c.len, 2);
            int pos = 0;
            for (int n : c.parts)
            {
                const float* s[2] = {in_l.data() + pos, in_r.data() + pos};
                float* d[2] = {out_b_l.data() + pos, out_b_r.data() + pos};
                b.process_sub_block (d, s, n, 2);
                pos += n;
            }
            // Same operations in the same order: bit-identical.
            for (int i = 0; i < c.len; ++i)
            {
                ASSERT_EQ (out_a_l[std::size_t (i)], out_b_l[std::size_t (i)]) << c.len << " " << i;
                ASSERT_EQ (out_a_r[std::size_t (i)], out_b_r[std::size_t (i)]) << c.len << " " << i;
            }
        }
    }
}

TEST_F (Dist3Feedback, OneLongSubBlockWouldReadAheadOfTheOutput)
{
    // The split matters: a 40-sample run reads feedback that has not been written yet.
    for (int rep = 0; rep < 3; ++rep)
    {
        const float* src[2] = {in_l.data(), in_r.data()};
        float* dst_a[2] = {out_a_l.data(), out_a_r.data()};
        float* dst_b[2] = {out_b_l.data(), out_b_r.data()};
        a.process_block (dst_a, src, 40, 2);
        b.process_sub_block (dst_b, src, 40, 2);
    }
    bool differ = false;
    for (int i = 0; i < 40; ++i)
        differ = differ || out_a_l[std::size_t (i)] != out_b_l[std::size_t (i)];
    EXPECT_TRUE (differ);
}

TEST (Dist3Proc, BiasStepIsSpreadOverFourHighRateSamples)
{
    // Quarters of 1: exact in float.
    const float src[3] = {1, 1, 0};
    float dst[12] = {};
    float last = 0;
    Dist3Proc::expand_bias (dst, src, 3, last);
    const float expected[12] = {0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (dst[i], expected[i]) << i;
    EXPECT_EQ (last, 0.0f);
}

TEST (Dist3Proc, ClassBRectifierHasAQuadraticSegmentAroundZero)
{
    struct Case
    {
        float v;
        float y;
    };
    // 4 (v + 1/16)^2 between -1/16 and 1/16; the values are sums of powers of two.
    const Case cases[] = {{-1, 0},        {-0.0625f, 0},           {-0.03125f, 0.00390625f},
                          {0, 0.015625f}, {0.03125f, 0.03515625f}, {0.0625f, 0.0625f},
                          {0.5f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_EQ (Dist3Proc::rectify (c.v), c.y) << c.v;

    // A push-pull pair without bias sums back to the signal: 4 (x + h)^2 - 4 (h - x)^2 = 16 h x.
    for (float x = -0.0625f; x <= 0.0625f; x += 0.0078125f)
        EXPECT_EQ (Dist3Proc::rectify (x) - Dist3Proc::rectify (-x), x) << x;
}

TEST (Dist3Proc, InputShelfDcGainIsOneOverEightTimesTheGain)
{
    const float k = 10.0f; // any warped corner
    for (float gain : {1.0f / 64, 0.0625f, 0.125f, 0.5f, 1.0f, 4.0f, 1024.0f})
    {
        float b0;
        float b1;
        float a1;
        Dist3Proc::design_shelf (k, 8 * gain, b0, b1, a1);
        // b0 + b1 cancels the k / (k + 1) terms (ulp 6e-8, two of them); divided by
        // 1 + a1 = 2 / (k + 1) that leaves under 1e-6 absolute, besides a few ulps relative.
        const float dc = (b0 + b1) / (1 + a1);
        const float ny = (b0 - b1) / (1 - a1);
        const float expected = 1 / std::max (1.0f, 8 * gain);
        EXPECT_NEAR (dc, expected, expected * 1e-5f + 1e-6f) << gain;
        EXPECT_NEAR (ny, 1.0f, 1e-5f) << gain;
    }
}

TEST (Dist3, InputFilterIsTheShelfForTheGainTimesTheDcBlocker)
{
    EffectRig<Dist3> rig;
    rig.reset (48000);
    rig.queue_param_nat (Dist3Desc::Param_GAIN, 4.0);
    rig.queue_param_nat (Dist3Desc::Param_HPF_FREQ, 300.0);
    rig.run_silence (4800); // past the 10 ms ramps

    const Dist3Proc& p = rig.fx->use_proc();
    float dc_b0;
    float dc_b1;
    float dc_a1;
    p.get_dc_blocker (dc_b0, dc_b1, dc_a1);
    float b0;
    float b1;
    float a1;
    const float k = mfx::dsp::iir::approx_cot_pi (300.0f / 48000);
    Dist3Proc::design_shelf (k, 32, b0, b1, a1);
    const auto& bq = p.use_input_filter (0);
    // Products of two coefficients: one rounding each, on top of the parameter's own mapping
    // (the gain and the corner reach the filter through the normalised value in float).
    const float tol = 1e-4f;
    EXPECT_NEAR (bq.b[0], b0 * dc_b0, tol);
    EXPECT_NEAR (bq.b[1], b0 * dc_b1 + b1 * dc_b0, tol);
    EXPECT_NEAR (bq.b[2], b1 * dc_b1, tol);
    EXPECT_NEAR (bq.a[1], a1 + dc_a1, tol);
    EXPECT_NEAR (bq.a[2], a1 * dc_a1, tol);
    // DC gain of the shelf part: 1 / 32.
    EXPECT_NEAR ((b0 + b1) / (1 + a1), 1.0f / 32, 1e-6f);
}

// Gain of the effect at 1 kHz, class A, hard clip shaper (linear inside [-1, 1]), small level.
double gain_at_1k (double gain, int cls)
{
    EffectRig<Dist3> rig;
    rig.reset (48000);
    rig.queue_param_nat (Dist3Desc::Param_GAIN, gain);
    rig.queue_param_nat (Dist3Desc::Param_TYPE, 6);
    rig.queue_param_nat (Dist3Desc::Param_CLASS, cls);
    rig.queue_param_nat (Dist3Desc::Param_HPF_FREQ, 3);
    rig.run_silence (4800);
    const double f = mfx_test::snap_to_bin (1000, 48000, 4096);
    const Signal in = mfx_test::make_sine (f, 48000, 16384, 0.001);
    const Signal out = rig.process ({in, in}, 16384)[0];
    return std::abs (mfx_test::measure_response (in, out, 4096, f, 48000));
}

TEST (Dist3, GainBelowOneIsCompensatedAfterShaping)
{
    // 8 x gain in, 1/8 out, and 1 / gain more below 1: the small-signal gain is max (1, gain).
    // What is left: the shelf at 3 Hz and the 10 Hz high-pass seen from 1 kHz (below 1e-4),
    // the low-pass at 20480 Hz (about 2e-3 at 1 kHz) and the half-band ripple, all shared by
    // every run; the ratios between runs keep only the gains' float roundings.
    const double ref = gain_at_1k (1, 0);
    EXPECT_NEAR (ref, 1.0, 0.01);
    for (double g : {1.0 / 64, 0.125, 0.5, 2.0, 4.0})
        EXPECT_NEAR (gain_at_1k (g, 0) / ref, std::max (1.0, g), 1e-4 * std::max (1.0, g)) << g;
}

TEST (Dist3, ClassBWithoutBiasSumsTheRectifiedHalvesBackToTheSignal)
{
    // With the hard clip both halves pass untouched where they are not zero: class B gives
    // class A's output (the quadratic segments cancel to 16 h x, up to float rounding of
    // terms below 1/16: about 1e-9 at the output after the 1/8 output gain).
    for (double level : {0.004, 0.5})
    {
        auto run = [level] (int cls)
        {
            EffectRig<Dist3> rig;
            rig.reset (48000);
            rig.queue_param_nat (Dist3Desc::Param_TYPE, 6);
            rig.queue_param_nat (Dist3Desc::Param_CLASS, cls);
            const Signal in = mfx_test::make_sine (441, 48000, 8192, level);
            return rig.process ({in, in}, 8192)[0];
        };
        const Signal a = run (0);
        const Signal b = run (1);
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1e-6) << level << " " << i;
    }
}

TEST (Dist3, SupplyRailsChargeToTheRipplePeakOnSilence)
{
    for (double load : {0.5, 1.0, 4.0})
    {
        EffectRig<Dist3> rig;
        rig.reset (48000);
        rig.queue_param_nat (Dist3Desc::Param_PSU_OVRL, 1);
        rig.queue_param_nat (Dist3Desc::Param_PSU_LOAD, load);
        rig.run_silence (96000);
        // The rails climb towards the largest ripple sample, never beyond it. The sampled
        // peak of the parabolic sine misses 1 by at most 32 (step / 2)^2 with the phase step
        // 55 / 192000 of a period (under 1e-6); after two seconds the smoothing has closed
        // the rest to well under 1e-3.
        const double peak = 1 / load;
        for (int c = 0; c < 2; ++c)
        {
            const auto& psu = rig.fx->use_proc().use_psu (c);
            for (const auto& rail : psu.rail)
            {
                EXPECT_NEAR (rail.held, peak, 1e-3 * peak) << load;
                EXPECT_LE (rail.held, peak * (1 + 1e-6)) << load;
            }
        }

        // A loud signal drains the charge and pulls the rails down.
        const Signal loud = mfx_test::make_sine (110, 48000, 4800, 1.0);
        rig.process ({loud, loud}, 4800);
        const auto& psu = rig.fx->use_proc().use_psu (0);
        EXPECT_LT (psu.rail[0].held, 0.99 * peak) << load;
    }
}

// The filters around the shaper at every rate the rack runs at: one full-scale click, then
// silence. The high-pass after up-sampling used to leave the unit circle at 176.4 and 192 kHz
// (a pole at 1 + 1e-4 in float), which turned the click into a growing excursion.
class Dist3Click : public testing::TestWithParam<double>
{
};

TEST_P (Dist3Click, LeavesNoLateExcursion)
{
    const double fs = GetParam();
    EffectRig<Dist3> rig;
    rig.reset (fs);
    const int len = int (0.5 * fs);
    const Signal click = mfx_test::make_impulse (len, 100, 1.0f);
    const auto out = rig.process ({click, click}, len);
    // What is left of the click after 50 ms: the tails of the 5 Hz DC blockers and of the high-
    // pass, each below 2 pi f / fs times the click (under 1.5e-3 at 44.1 kHz) and decaying.
    float late = 0;
    for (const auto& ch : out)
    {
        for (int i = int (0.05 * fs); i < len; ++i)
        {
            ASSERT_TRUE (std::isfinite (ch[std::size_t (i)])) << i;
            late = std::max (late, std::abs (ch[std::size_t (i)]));
        }
    }
    EXPECT_LT (late, 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Rates, Dist3Click,
                          testing::Values (44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0));

// The bias low-pass at its lowest corners (knob 0.05 is 1.41 Hz, 0.37 is 13 Hz, 0 is 1 Hz)
// used to hold float coefficients with their poles on or past z = 1 (which knob positions did
// depends on the processor's reciprocal estimate); the level it follows then overflowed and the
// bias pinned the shaper, silencing the output after a few seconds of signal.
struct BiasCase
{
    double rate;
    float bias_lpf_knob;
};

std::ostream& operator<< (std::ostream& os, const BiasCase& c)
{
    return os << c.rate << " Hz, bias low-pass knob " << c.bias_lpf_knob;
}

class Dist3BiasLpf : public testing::TestWithParam<BiasCase>
{
};

TEST_P (Dist3BiasLpf, LowCornerKeepsTheOutputAlive)
{
    const auto& c = GetParam();
    EffectRig<Dist3> rig;
    rig.reset (c.rate);
    rig.queue_param_nat (Dist3Desc::Param_BIAS_D, 0.5);
    rig.queue_param (Dist3Desc::Param_BIAS_LPF_FREQ, c.bias_lpf_knob);
    const int len = int (4 * c.rate);
    const auto out =
        rig.process ({mfx_test::make_noise (len, 21), mfx_test::make_noise (len, 22)}, len);
    for (const auto& ch : out)
    {
        double energy = 0;
        for (int i = 0; i < len; ++i)
        {
            ASSERT_TRUE (std::isfinite (ch[std::size_t (i)])) << i;
            if (i >= len - int (c.rate))
                energy += double (ch[std::size_t (i)]) * ch[std::size_t (i)];
        }
        // Full-scale noise through a unity-gain distortion: the last second is loud, far above
        // -60 dBFS.
        EXPECT_GT (std::sqrt (energy / c.rate), 1e-3);
    }
}

INSTANTIATE_TEST_SUITE_P (LowCorners, Dist3BiasLpf,
                          testing::Values (BiasCase{44100, 0.05f}, BiasCase{48000, 0.0f},
                                           BiasCase{192000, 0.0f}, BiasCase{192000, 0.37f}));

// Every filter of the processor over its whole range of corners and rates: poles strictly
// inside the unit circle, the low-passes at unity gain at DC. The coefficients are doubles made
// from the same formulas, so both checks hold to rounding (1e-15 relative on terms of about 1,
// against margins of 1e-9 and more).
TEST (Dist3Proc, FiltersKeepTheirPolesInsideAtEveryRateAndCorner)
{
    const auto stable = [] (const mfx::dsp::iir::BiquadDouble& bq)
    { return std::abs (bq.a[2]) < 1 && std::abs (bq.a[1]) < 1 + bq.a[2]; };
    for (double fs : {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0})
    {
        Dist3Proc p;
        p.reset (fs, 64);
        for (double f = 1; f <= 20480; f *= 1.01)
        {
            p.set_bias_lpf_freq (float (f));
            p.set_lpf_freq (float (f));
            p.set_hpf_freq (float (f));
            p.set_gain (float (f / 20)); // the shelf's DC gain follows the gain
            const float dummy[4] = {};
            float out[4];
            const float* src[1] = {dummy};
            float* dst[1] = {out};
            p.process_block (dst, src, 4, 1); // the input shelf is designed in the block

            const auto& lpf = p.use_bias_lpf (0);
            ASSERT_TRUE (stable (lpf)) << fs << " " << f;
            const double dc = (lpf.b[0] + lpf.b[1] + lpf.b[2]) / (1 + lpf.a[1] + lpf.a[2]);
            ASSERT_NEAR (dc, 1.0, 1e-6) << fs << " " << f;
            ASSERT_TRUE (stable (p.use_output_filter (0))) << fs << " " << f;
            ASSERT_TRUE (stable (p.use_input_filter (0))) << fs << " " << f;
        }
        ASSERT_TRUE (stable (p.use_high_pass (0))) << fs;
    }
}

struct NoiseCase
{
    int block;
    std::vector<std::pair<int, double>> settings;
};

std::ostream& operator<< (std::ostream& os, const NoiseCase& c)
{
    return os << "block " << c.block << ", " << c.settings.size() << " settings";
}

class Dist3Noise : public testing::TestWithParam<NoiseCase>
{
};

TEST_P (Dist3Noise, FullScaleNoiseStaysFiniteWithoutAllocating)
{
    EffectRig<Dist3> rig;
    rig.reset (44100);
    for (const auto& [index, nat] : GetParam().settings)
        rig.queue_param_nat (index, nat);
    const Signal l = mfx_test::make_noise (44100, 3);
    const Signal r = mfx_test::make_noise (44100, 4);
    const auto out = rig.process ({l, r}, 44100, GetParam().block);
    for (const auto& ch : out)
        for (float v : ch)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_EQ (rig.alloc_count, 0);
}

INSTANTIATE_TEST_SUITE_P (
    Settings, Dist3Noise,
    testing::Values (NoiseCase{64, {}}, NoiseCase{17, {{1, 1024.0}, {3, 1}, {5, 1.0}, {8, 13}}},
                     NoiseCase{1, {{7, 1}, {5, 1.0}, {10, 1}, {11, 0.1}, {8, 17}}},
                     NoiseCase{64, {{7, 1}, {3, 1}, {4, 1.0}, {10, 1}, {8, 21}}}));

} // namespace
} // namespace dist3_test
