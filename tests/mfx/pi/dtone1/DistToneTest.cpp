#include "../BiquadResponse.h"
#include "../EffectRig.h"

#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/dtone1/DistTone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dist_tone_test
{
namespace
{

using mfx::pi::dtone1::DistTone;
using mfx::pi::dtone1::DistToneDesc;
using mfx_test::EffectRig;

struct ToneCase
{
    double tone;
    double mid;
    double mid_freq;
    double fs;
};

std::ostream& operator<< (std::ostream& os, const ToneCase& c)
{
    return os << "tone " << c.tone << " mid " << c.mid << " at " << c.mid_freq << " Hz, fs "
              << c.fs;
}

class DistToneResponse : public testing::TestWithParam<ToneCase>
{
};

TEST_P (DistToneResponse, MatchesThePrototypeThroughTheBilinearTransform)
{
    const auto& c = GetParam();
    EffectRig<DistTone> rig;
    rig.reset (c.fs);
    rig.queue_param_nat (DistToneDesc::Param_TONE, c.tone);
    rig.queue_param_nat (DistToneDesc::Param_MID, c.mid);
    rig.queue_param_nat (DistToneDesc::Param_MID_FREQ, c.mid_freq);
    rig.run_block (64);

    const auto& p = rig.fx->use_prototype();
    // The prototype from the values the effect read (normalised floats round-trip).
    const auto expect_p = DistTone::make_prototype (float (c.tone), float (c.mid));
    EXPECT_NEAR (p.num1, expect_p.num1, 1e-3f * expect_p.num1);
    EXPECT_NEAR (p.num2, expect_p.num2, 1e-3f * expect_p.num2 + 1e-3f);

    // s = k (1 - z^-1) / (1 + z^-1) maps f to j k tan (pi f / fs). k as the effect takes it (the
    // same float operations), so what remains is the float rounding of five coefficients,
    // about 1e-7 relative, amplified by the section's conditioning (poles well inside the
    // circle here): 1e-4 leaves a wide margin.
    const auto& desc = rig.fx->use_desc().use_desc_set().get_param_info (0, 2);
    const float f_mid = float (desc.conv_nrm_to_nat (rig.to_nrm (2, c.mid_freq)));
    const double k = mfx::dsp::iir::approx_cot_pi (f_mid * (1 / float (c.fs)));
    for (double f : {50.0, 200.0, 530.0, 1000.0, 3000.0, 10000.0})
    {
        const std::complex<double> s (0, k * std::tan (3.14159265358979323846 * f / c.fs));
        const auto h_a = (double (p.num2) * s * s + double (p.num1) * s + double (p.num0)) /
                         (double (p.den2) * s * s + double (p.den1) * s + double (p.den0));
        const auto h_d = mfx_test::biquad_response (rig.fx->use_biquad (0), f, c.fs);
        EXPECT_NEAR (std::abs (h_d), std::abs (h_a), 1e-4 * std::abs (h_a)) << f << " Hz";
    }

    // Through the effect: a sine at 1 kHz, measured after 0.1 s.
    const int len = int (c.fs / 10);
    const double f = mfx_test::snap_to_bin (1000, c.fs, len);
    const auto in = mfx_test::make_sine (f, c.fs, 2 * len, 0.5);
    const auto out = rig.process ({in, in}, 2 * len);
    const auto h = mfx_test::measure_response (in, out[1], len, f, c.fs);
    const auto ref = mfx_test::biquad_response (rig.fx->use_biquad (1), f, c.fs);
    // Float filtering of a 0.5 sine: errors near 1e-6 of the amplitude.
    EXPECT_NEAR (std::abs (h), std::abs (ref), 1e-4);
    EXPECT_EQ (rig.alloc_count, 0);
}

INSTANTIATE_TEST_SUITE_P (Settings, DistToneResponse,
                          testing::Values (ToneCase{0.5, 0, 530, 44100}, ToneCase{0, 1, 300, 48000},
                                           ToneCase{1, -1, 1200, 96000},
                                           ToneCase{0.25, 0.5, 800, 44100}));

TEST (DistTone, ToneZeroDropsTheSquareTerm)
{
    for (float m : {-1.0f, 0.0f, 1.0f})
        EXPECT_EQ (DistTone::make_prototype (0, m).num2, 0.0f);

    EffectRig<DistTone> rig;
    rig.reset (44100);
    rig.queue_param_nat (DistToneDesc::Param_TONE, 0);
    rig.queue_param_nat (DistToneDesc::Param_MID, 0.7);
    rig.run_block (64);
    EXPECT_EQ (rig.fx->use_prototype().num2, 0.0f);
}

TEST (DistTone, MidFrequencyOnlyRescalesTheAxis)
{
    EffectRig<DistTone> rig;
    rig.reset (44100);
    rig.run_block (64);
    const auto p = rig.fx->use_prototype();
    const float b0 = rig.fx->use_biquad (0).b[0];
    rig.queue_param_nat (DistToneDesc::Param_MID_FREQ, 1000);
    rig.run_silence (64 * 8);
    const auto& q = rig.fx->use_prototype();
    EXPECT_EQ (q.num0, p.num0);
    EXPECT_EQ (q.num1, p.num1);
    EXPECT_EQ (q.num2, p.num2);
    EXPECT_EQ (q.den1, p.den1);
    EXPECT_NE (rig.fx->use_biquad (0).b[0], b0);
}

TEST (DistTone, ReportsNoLatencyAndDelaysNothing)
{
    EffectRig<DistTone> rig;
    EXPECT_EQ (rig.reset (48000), 0);
    const auto out = rig.process ({mfx_test::make_impulse (512, 5)}, 512);
    EXPECT_EQ (mfx_test::find_peak (out[0]), 5);
}

TEST (DistTone, OneSourceLeavesTheSecondDestinationAlone)
{
    EffectRig<DistTone> rig (1, 2);
    rig.reset (48000);
    const auto out = rig.process ({mfx_test::make_noise (200, 8)}, 200, 64, 123.0f);
    for (float x : out[1])
        ASSERT_EQ (x, 123.0f);
    for (float x : out[0])
        ASSERT_NE (x, 123.0f);
}

} // namespace
} // namespace dist_tone_test
