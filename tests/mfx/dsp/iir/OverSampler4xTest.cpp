#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"

#include "fstb/SingleObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace over_sampler4x_test
{
namespace
{

using mfx::dsp::iir::Downsampler4xSimd;
using mfx::dsp::iir::HalfBandDesigner;
using mfx::dsp::iir::Upsampler4xSimd;

using Up = Upsampler4xSimd<3, 8>;
using Down = Downsampler4xSimd<3, 8>;

struct Coefs
{
    Coefs()
    {
        HalfBandDesigner::derive_coefs (c3, 3, 0.225513);
        HalfBandDesigner::derive_coefs (c8, 8, 0.0159287);
    }
    double c3[3];
    double c8[8];
};

const Coefs& coefs()
{
    static const Coefs c;
    return c;
}

// What the effects announce: an up-sampler followed by a down-sampler, at 1 kHz, rounded to
// the nearest integer (ties to even) in single precision.
int reported_latency (double fs)
{
    const double d8 = HalfBandDesigner::phase_delay_at (coefs().c8, 8, 1000.0 / fs * 0.5, 0);
    const double d3 = HalfBandDesigner::phase_delay_at (coefs().c3, 3, 1000.0 / fs * 0.25, 0);
    return int (std::nearbyint (float (2.0 * (0.5 * d8 + 0.25 * d3))));
}

struct RoundTrip
{
    double gain;
    double delay; // base-rate samples
};

// Up then down on a 1 kHz sine, fitted over a whole number of cycles once settled.
RoundTrip round_trip_1k (double fs)
{
    fstb::SingleObj<Up> up;
    fstb::SingleObj<Down> down;
    up->set_coefs (coefs().c3, coefs().c8);
    down->set_coefs (coefs().c3, coefs().c8);

    const int win = int (fs / 10); // 100 cycles
    const int len = (4096 + win + 63) & ~63;
    const double w = 2.0 * M_PI * 1000.0 / fs;
    std::vector<float> src (static_cast<size_t> (len));
    for (int i = 0; i < len; ++i)
    {
        src[size_t (i)] = float (std::sin (w * i));
    }
    std::vector<float> os (static_cast<size_t> (len) * 4);
    std::vector<float> out (static_cast<size_t> (len));
    for (int pos = 0; pos < len; pos += 64)
    {
        up->process_block (os.data() + pos * 4, src.data() + pos, 64);
        down->process_block (out.data() + pos, os.data() + pos * 4, 64);
    }

    double ss = 0;
    double sc = 0;
    for (int i = len - win; i < len; ++i)
    {
        ss += out[size_t (i)] * std::sin (w * i);
        sc += out[size_t (i)] * std::cos (w * i);
    }
    return {std::hypot (ss, sc) * 2.0 / win, -std::atan2 (sc, ss) / w};
}

class OverSamplerLatency : public testing::TestWithParam<double>
{
};

// The announced latency is 4 samples, the 1 kHz round trip has unity gain and a delay that
// rounds up to the announced value.
TEST_P (OverSamplerLatency, RoundTripHasUnityGainAndTheReportedDelay)
{
    const double fs = GetParam();
    EXPECT_EQ (reported_latency (fs), 4);
    const RoundTrip rt = round_trip_1k (fs);
    EXPECT_NEAR (rt.gain, 1.0, 1e-5);
    EXPECT_GT (rt.delay, 3.0);
    EXPECT_LE (rt.delay, 4.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, OverSamplerLatency, testing::Values (44100.0, 48000.0, 96000.0));

TEST (OverSampler4x, RoundTripDelayAt44k1)
{
    EXPECT_NEAR (round_trip_1k (44100.0).delay, 3.25, 0.05);
}

TEST (OverSampler4x, ImpulseResponsePeaksAtFour)
{
    Up up;
    Down down;
    up.set_coefs (coefs().c3, coefs().c8);
    down.set_coefs (coefs().c3, coefs().c8);
    std::vector<float> src (32, 0.0f);
    src[0] = 1.0f;
    std::vector<float> os (32 * 4);
    std::vector<float> out (32);
    up.process_block (os.data(), src.data(), 32);
    down.process_block (out.data(), os.data(), 32);
    const auto peak = std::max_element (
        out.begin(), out.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peak - out.begin(), 4);
}

TEST (OverSampler4x, ConstantSettlesToOne)
{
    Up up;
    Down down;
    up.set_coefs (coefs().c3, coefs().c8);
    down.set_coefs (coefs().c3, coefs().c8);
    std::vector<float> ones (2000, 1.0f);
    std::vector<float> os (2000 * 4);
    up.process_block (os.data(), ones.data(), 2000);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (os[size_t (1999 * 4 + k)], 1.0f, 1e-5);
    }
    std::vector<float> ones4 (2000 * 4, 1.0f);
    std::vector<float> out (2000);
    down.process_block (out.data(), ones4.data(), 2000);
    EXPECT_NEAR (out.back(), 1.0f, 1e-5);
}

TEST (OverSampler4x, DownsamplerChunkingIsInvisible)
{
    Down a;
    Down b;
    a.set_coefs (coefs().c3, coefs().c8);
    b.set_coefs (coefs().c3, coefs().c8);
    std::vector<float> src (400);
    for (size_t i = 0; i < src.size(); ++i)
    {
        src[i] = float (std::sin (0.37 * double (i)) + 0.3 * std::cos (1.9 * double (i)));
    }
    std::vector<float> out_a (100);
    std::vector<float> out_b (100);
    a.process_block (out_a.data(), src.data(), 100);
    b.process_block (out_b.data(), src.data(), 64);
    b.process_block (out_b.data() + 64, src.data() + 256, 36);
    EXPECT_EQ (out_a, out_b);
}

TEST (OverSampler4x, ZeroCoefficientsArePureDelays)
{
    const double zero3[3] = {};
    const double zero8[8] = {};
    Up up;
    up.set_coefs (zero3, zero8);
    const float src[3] = {1.0f, 2.0f, 3.0f};
    float out[12];
    up.process_block (out, src, 3);
    // Each section with c = 0 outputs its previous input: the 1x-2x paths (four sections)
    // delay by four base samples; at 2x the even path (two sections) delays by two and the odd
    // path (one section) by one. Output frame n is then x[n-5] three times and x[n-4].
    for (float v : out)
    {
        EXPECT_EQ (v, 0.0f);
    }
    float more[4 * 6];
    const float zeros[6] = {};
    up.process_block (more, zeros, 6);
    const float expected[4 * 6] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2,
                                   2, 2, 2, 3, 3, 3, 3, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4 * 6; ++i)
    {
        EXPECT_EQ (more[i], expected[i]) << i;
    }
}

} // namespace
} // namespace over_sampler4x_test
