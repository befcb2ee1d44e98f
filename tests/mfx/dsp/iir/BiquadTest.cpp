/*
 * Checks the scalar biquad sections and the bilinear transform that designs them. The float Biquad
 * is tested for identity when default-built, for the same output when a block is split or run in
 * place, and for clear_buffers. The double-precision section is tested with a very low cutoff and
 * for block against per-sample processing. BilinearXform is checked against hand-computed
 * coefficients, the gain at the cutoff, and its polynomial, pole and prewarp helpers.
 */
#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/BiquadDouble.h"

#include "FilterFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace biquad_test
{
namespace
{

using mfx::dsp::iir::BilinearXform;
using mfx::dsp::iir::Biquad;

std::vector<float> noise (int n, unsigned seed = 1)
{
    // Wraps the shared noise maker with an int length and a default seed.
    return mfx_test::make_noise (size_t (n), seed);
}

// Resonant low-pass at 1 kHz, 44.1 kHz.
Biquad make_lowpass()
{
    const float s_b[3] = {1.0f, 0.0f, 0.0f};
    // Analog prototype 1 / (s^2 + 0.5 s + 1); k = cot (pi f / fs) maps its unit corner to 1 kHz.
    const float s_a[3] = {1.0f, 0.5f, 1.0f};
    const float k = 1.0f / std::tan (float (M_PI) * 1000.0f / 44100.0f);
    Biquad biq;
    BilinearXform::xform_2nd_order (biq.b, biq.a, s_b, s_a, k);
    return biq;
}

TEST (Biquad, DefaultPassesSignalUnchanged)
{
    const auto src = noise (37);
    std::vector<float> dst (src.size());
    Biquad biq;
    biq.process_block (dst.data(), src.data(), int (src.size()));
    // A default-built section must pass samples bit for bit.
    EXPECT_EQ (dst, src);
}

TEST (Biquad, SplitBlocksMatchOneBlock)
{
    const auto src = noise (64);
    Biquad whole = make_lowpass();
    std::vector<float> ref (src.size());
    whole.process_block (ref.data(), src.data(), 64);

    // Odd lengths leave the rotation at 1 and the next call must honour it.
    Biquad split = make_lowpass();
    std::vector<float> out (src.size());
    int pos = 0;
    // 1 + 3 + 7 + 2 + 1 + 5 + 45 = 64.
    for (int len : {1, 3, 7, 2, 1, 5, 45})
    {
        split.process_block (out.data() + pos, src.data() + pos, len);
        pos += len;
    }
    ASSERT_EQ (pos, 64);
    for (size_t i = 0; i < src.size(); ++i)
    {
        EXPECT_FLOAT_EQ (out[i], ref[i]) << i;
    }
}

TEST (Biquad, InPlaceMatchesSeparateBuffers)
{
    const auto src = noise (33);
    Biquad a = make_lowpass();
    Biquad b = make_lowpass();
    std::vector<float> out (src.size());
    a.process_block (out.data(), src.data(), 33);
    auto buf = src;
    // The same buffer serves as source and destination.
    b.process_block (buf.data(), buf.data(), 33);
    EXPECT_EQ (buf, out);
}

TEST (Biquad, ClearBuffersKeepsCoefficients)
{
    Biquad biq = make_lowpass();
    const auto src = noise (9);
    std::vector<float> first (9);
    std::vector<float> second (9);
    biq.process_block (first.data(), src.data(), 9);
    biq.clear_buffers();
    EXPECT_EQ (biq.mem_pos, 0);
    // The output after the clear matches the first run, so the coefficients were kept.
    biq.process_block (second.data(), src.data(), 9);
    EXPECT_EQ (first, second);
}

// A 1 Hz Butterworth low-pass at 192 kHz keeps only 4 / k^2 = 1e-9 between its poles and z = 1
// (k = cot (pi f / fs) = 61115): in float that margin rounds away. The double-precision section
// settles a unit step at 1 to rounding: its DC gain (b0 + b1 + b2) / (1 + a1 + a2) is exact to
// about 1e-16 / 1e-9, and its poles decay at 0.707 x 2 pi per second (0.225 s per neper), so
// after 5 s the transient is below 1e-9 of its start.
TEST (BiquadDouble, OneHertzLowPassAt192kHzSettlesAtUnity)
{
    const double fs = 192000;
    const double s_b[3] = {1, 0, 0};
    const double s_a[3] = {1, M_SQRT2, 1};
    mfx::dsp::iir::BiquadDouble biq;
    BilinearXform::xform_2nd_order (biq.b, biq.a, s_b, s_a, 1 / std::tan (M_PI * 1 / fs));
    // The stability triangle for 1 + a1 z^-1 + a2 z^-2: |a2| < 1 and |a1| < 1 + a2.
    EXPECT_LT (std::abs (biq.a[2]), 1.0);
    EXPECT_LT (std::abs (biq.a[1]), 1 + biq.a[2]);

    std::vector<float> step (8192, 1.0f);
    float last = 0;
    // 5 s at 192 kHz is 960000 samples; blocks of 8192 run 118 times, a little over 5 s.
    for (int pos = 0; pos < int (5 * fs); pos += 8192)
    {
        // The block is filtered in place, so it is refilled with 1 after each pass; last keeps the
        // final output sample.
        biq.process_block (step.data(), step.data(), 8192);
        last = step.back();
        std::fill (step.begin(), step.end(), 1.0f);
    }
    EXPECT_NEAR (last, 1.0f, 1e-6f);
}

TEST (BiquadDouble, BlocksAndSamplesAgree)
{
    const auto src = noise (100);
    const double s_b[3] = {1, 0, 0};
    const double s_a[3] = {1, 0.5, 1};
    mfx::dsp::iir::BiquadDouble a;
    BilinearXform::xform_2nd_order (a.b, a.a, s_b, s_a, 1 / std::tan (M_PI * 1000 / 44100));
    mfx::dsp::iir::BiquadDouble b = a;
    std::vector<float> blocks (src.size());
    int pos = 0;
    // 1 + 7 + 64 + 28 = 100 samples, matched exactly against per-sample calls on b, a copy made
    // before any processing.
    for (int len : {1, 7, 64, 28})
    {
        a.process_block (blocks.data() + pos, src.data() + pos, len);
        pos += len;
    }
    for (std::size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ (b.process_sample (src[i]), blocks[i]) << i;
}

TEST (BilinearXform, ButterworthLowPassAtQuarterRate)
{
    const float s_b[3] = {1.0f, 0.0f, 0.0f};
    const float s_a[3] = {1.0f, float (M_SQRT2), 1.0f};
    float z_b[3];
    float z_a[3];
    // k = 1 means tan (pi f / fs) = 1, a cutoff at a quarter of the rate; the leading denominator
    // term k^2 + sqrt2 k + 1 = 2 + sqrt2 gives b = (1, 2, 1) / (2 + sqrt2), and 1 - k^2 = 0 gives
    // a1 = 0.
    BilinearXform::xform_2nd_order (z_b, z_a, s_b, s_a, 1.0f);
    const float inv_a = 1.0f / (2.0f + float (M_SQRT2));
    EXPECT_NEAR (z_b[0], inv_a, 1e-7);
    EXPECT_NEAR (z_b[1], 2.0f * inv_a, 1e-7);
    EXPECT_NEAR (z_b[2], inv_a, 1e-7);
    EXPECT_EQ (z_a[0], 1.0f);
    EXPECT_NEAR (z_a[1], 0.0f, 1e-7);
}

TEST (BilinearXform, LowPassGainAtCutOffIsMinus3dB)
{
    // Butterworth at 1 kHz, 48 kHz: |H| at the cut-off is 1/sqrt(2).
    const double fs = 48000.0;
    const double f0 = 1000.0;
    const float s_b[3] = {1.0f, 0.0f, 0.0f};
    const float s_a[3] = {1.0f, float (M_SQRT2), 1.0f};
    float z_b[3];
    float z_a[3];
    BilinearXform::xform_2nd_order (z_b, z_a, s_b, s_a, float (1.0 / std::tan (M_PI * f0 / fs)));

    const double w = 2.0 * M_PI * f0 / fs;
    // Magnitude of c0 + c1 e^-jw + c2 e^-2jw, with w the cutoff in radians per sample.
    const auto poly = [w] (const float c[3])
    {
        const double re = c[0] + c[1] * std::cos (w) + c[2] * std::cos (2 * w);
        const double im = -(c[1] * std::sin (w) + c[2] * std::sin (2 * w));
        return std::hypot (re, im);
    };
    // The leading denominator term is taken as 1 rather than read from z_a.
    const float z_a_full[3] = {1.0f, z_a[1], z_a[2]};
    // -3.0103 dB is 20 log10 (1 / sqrt2).
    EXPECT_NEAR (20 * std::log10 (poly (z_b) / poly (z_a_full)), -3.0103, 1e-3);
}

TEST (BilinearXform, FirstOrderAndPolynomials)
{
    // High-pass s / (s + 1) at k = 1: b = (0.5, -0.5), a1 = 0.
    const float s_b[2] = {0.0f, 1.0f};
    const float s_a[2] = {1.0f, 1.0f};
    float z_b[2];
    float z_a[2];
    BilinearXform::xform_1st_order (z_b, z_a, s_b, s_a, 1.0f);
    EXPECT_FLOAT_EQ (z_b[0], 0.5f);
    EXPECT_FLOAT_EQ (z_b[1], -0.5f);
    EXPECT_EQ (z_a[0], 1.0f);
    EXPECT_FLOAT_EQ (z_a[1], 0.0f);

    float z2[3];
    BilinearXform::xform_poly_2nd (z2, 1.3f, 2.7f);
    EXPECT_EQ (z2[2], 1.0f);
    // The expected value is (k^2 - b k + 1) / (k^2 + b k + 1) with b = 1.3 and k = 2.7: the outer
    // terms of s^2 + 1.3 s + 1 after the map, with z2[2] scaled to 1.
    EXPECT_FLOAT_EQ (z2[0], (2.7f * 2.7f - 1.3f * 2.7f + 1) / (2.7f * 2.7f + 1.3f * 2.7f + 1));

    float z1[2];
    BilinearXform::xform_poly_1st (z1, 3.0f);
    // For s + 1 at k = 3 the ratio is (1 - k) / (1 + k) = -2 / 4 = -0.5.
    EXPECT_FLOAT_EQ (z1[0], -0.5f);
    EXPECT_EQ (z1[1], 1.0f);
    EXPECT_FLOAT_EQ (BilinearXform::pole_coef_1st (3.0f), -0.5f);

    EXPECT_NEAR (BilinearXform::prewarp_ratio (1000, 1000, 44100), 1.0, 1e-15);
    // The expected values fit tan (pi f / fs) / tan (pi f0 / fs): equal frequencies give 1, and
    // 11025 Hz, a quarter of 44100, has tan = 1, leaving 1 / tan (pi 1000 / 44100).
    EXPECT_NEAR (BilinearXform::prewarp_ratio (11025, 1000, 44100),
                 1.0 / std::tan (M_PI * 1000 / 44100), 1e-12);
}

} // namespace
} // namespace biquad_test
