/*
 * Tests the cotangent polynomial against tan, the one-pole high-pass filter and bulk operations on
 * FirstOrderChain. The filter tests check three things: gain well above the cut-off, gain at the
 * cut-off and removal of a DC offset. They all go through sine_gain, which filters a sine in place
 * and takes the peak once it has settled. A further test checks that the filter computes the same
 * coefficients whichever of set_freq and set_sample_freq is called first.
 */
#include "mfx/dsp/iir/FirstOrderChain.h"
#include "mfx/dsp/iir/OnePoleHpf.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace one_pole_hpf_test
{
namespace
{

using mfx::dsp::iir::approx_cot_pi;
using mfx::dsp::iir::FirstOrderChain;
using mfx::dsp::iir::OnePoleHpf;

TEST (ApproxCotPi, QuarterIsAlmostOne)
{
    // The polynomial gives 0.9979825 and 3.0775177 here; the hardware reciprocal estimate of x
    // differs between processors but stays within 1.5 x 2^-12 = 3.7e-4 of 1 / x (the
    // instruction's specified bound), so 5e-4 relative covers every processor.
    EXPECT_NEAR (approx_cot_pi (0.25f), 0.998f, 0.998f * 5e-4f);
    EXPECT_NEAR (approx_cot_pi (0.1f), 3.0775f, 3.0775f * 5e-4f);
}

TEST (ApproxCotPi, WithinOnePercentUpTo04)
{
    // The absolute 1e-3 term matters near 0.4, where cot(0.4π) is only about 0.325.
    for (float x = 0.001f; x <= 0.4f; x += 0.001f)
    {
        // The reference is computed in double so only the approximation's own error is measured.
        const double exact = 1.0 / std::tan (M_PI * x);
        ASSERT_NEAR (approx_cot_pi (x), exact, std::abs (exact) * 0.01 + 1e-3) << x;
    }
}

double sine_gain (OnePoleHpf& hpf, double f, double fs)
{
    // Only the second half of the 20000 samples is scanned, so the start-up transient of the
    // filter is excluded from the peak.
    constexpr int len = 20000;
    std::vector<float> buf (len);
    for (int i = 0; i < len; ++i)
    {
        buf[size_t (i)] = float (std::sin (2 * M_PI * f / fs * i));
    }
    hpf.process_block (buf.data(), buf.data(), len);
    float peak = 0;
    for (int i = len / 2; i < len; ++i)
    {
        peak = std::max (peak, std::abs (buf[size_t (i)]));
    }
    return peak;
}

TEST (OnePoleHpf, PassesMidsAndRemovesOffset)
{
    OnePoleHpf hpf;
    hpf.set_sample_freq (44100);
    // A 20 Hz cut-off is fifty times below the 1 kHz test tone, so the gain must be within 1e-3 of
    // unity.
    hpf.set_freq (20);
    EXPECT_NEAR (sine_gain (hpf, 1000, 44100), 1.0, 1e-3);

    // Clears the state left by the sine so the DC test starts from rest.
    hpf.clear_buffers();
    std::vector<float> dc (44100, 0.5f);
    hpf.process_block (dc.data(), dc.data(), int (dc.size()));
    // A high-pass filter passes the step at the start almost whole; after one second of 0.5 the
    // output must have decayed to about zero.
    EXPECT_GT (dc.front(), 0.49f);
    EXPECT_NEAR (dc.back(), 0.0f, 1e-4);
}

TEST (OnePoleHpf, CutOffIsAboutMinus3dB)
{
    OnePoleHpf hpf;
    hpf.set_sample_freq (48000);
    hpf.set_freq (1000);
    // At the cut-off a first-order filter is down by 20·log10(1/√2) = -3.01 dB.
    EXPECT_NEAR (20 * std::log10 (sine_gain (hpf, 1000, 48000)), -3.01, 0.1);
}

TEST (OnePoleHpf, FrequencySetBeforeTheRateIsUsedLater)
{
    OnePoleHpf early;
    early.set_freq (500);
    EXPECT_EQ (early.b0, 1.0f); // Nothing computed yet.
    early.set_sample_freq (44100);

    OnePoleHpf late;
    late.set_sample_freq (44100);
    late.set_freq (500);
    // Equal coefficients show that setting the rate recomputes from the frequency stored earlier.
    EXPECT_EQ (early.b0, late.b0);
    EXPECT_EQ (early.b1, late.b1);
    EXPECT_EQ (early.a1, late.a1);
}

TEST (FirstOrderChain, SetsAndClearsInBulk)
{
    FirstOrderChain chain;
    chain.section_arr.resize (3);
    // Gives one section and the extra state non-zero values so clear_buffers has something to
    // reset.
    chain.section_arr[1].state = 4.0f;
    chain.state_extra = 2.0f;
    chain.set_coefs (0.25f);
    for (const auto& s : chain.section_arr)
    {
        EXPECT_EQ (s.coef, 0.25f);
    }
    chain.clear_buffers();
    for (const auto& s : chain.section_arr)
    {
        EXPECT_EQ (s.state, 0.0f);
        // Clearing resets state only; coefficients survive.
        EXPECT_EQ (s.coef, 0.25f);
    }
    EXPECT_EQ (chain.state_extra, 0.0f);
}

} // namespace
} // namespace one_pole_hpf_test
